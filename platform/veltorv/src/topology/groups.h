#pragma once
// Grouping by union-find: items 0 .. n-1 joined pairwise into groups.
#include <cstddef>
#include <numeric>
#include <vector>

namespace veltorv::detail {

class Groups {
public:
  explicit Groups(std::size_t n) : parent_(n) { std::iota(parent_.begin(), parent_.end(), 0); }
  // The representative of i's group.
  std::size_t find(std::size_t i) {
    while (parent_[i] != i) {
      parent_[i] = parent_[parent_[i]];
      i = parent_[i];
    }
    return i;
  }
  void join(std::size_t a, std::size_t b) { parent_[find(a)] = find(b); }
  std::size_t count() {
    std::size_t roots = 0;
    for (std::size_t i = 0; i < parent_.size(); ++i) roots += find(i) == i ? 1 : 0;
    return roots;
  }

private:
  std::vector<std::size_t> parent_;
};

}  // namespace veltorv::detail
