#pragma once
// An open-addressed table from pointers to ints, for the kernel's indexes over many entities:
// one array for the whole table instead of an allocation per entry, so that building and freeing
// an index over a large body costs no more per entity than over a small one.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace veltorv::detail {

class PointerIndex {
public:
  PointerIndex() = default;
  explicit PointerIndex(std::size_t expected) { reserve(expected); }

  // Room for n entries without growing.
  void reserve(std::size_t n) {
    std::size_t capacity = kMinCapacity;
    while (capacity < 2 * n) capacity *= 2;
    if (capacity > keys_.size()) rehash(capacity);
  }

  // Adds key with value unless the key is there already (its value is then kept); answers
  // whether it was added. A null key is never stored.
  bool insert(const void* key, int value) {
    if (key == nullptr) return false;
    if (2 * (size_ + 1) > keys_.size()) rehash(keys_.empty() ? kMinCapacity : 2 * keys_.size());
    std::size_t i = home(key);
    while (keys_[i] != nullptr) {
      if (keys_[i] == key) return false;
      i = (i + 1) & mask_;
    }
    keys_[i] = key;
    values_[i] = value;
    ++size_;
    return true;
  }

  // The value stored for key, or -1.
  int find(const void* key) const {
    const std::size_t i = slot(key);
    return i == kNone ? -1 : values_[i];
  }
  bool contains(const void* key) const { return slot(key) != kNone; }

  // Takes the key out (nothing when absent); later keys of its run move up, so lookups never
  // need markers of erased entries.
  void erase(const void* key) {
    std::size_t i = slot(key);
    if (i == kNone) return;
    keys_[i] = nullptr;
    --size_;
    for (std::size_t j = (i + 1) & mask_; keys_[j] != nullptr; j = (j + 1) & mask_) {
      const std::size_t k = home(keys_[j]);
      // The entry at j stays when its home lies cyclically in (i, j].
      const bool stays = i <= j ? (i < k && k <= j) : (i < k || k <= j);
      if (stays) continue;
      keys_[i] = keys_[j];
      values_[i] = values_[j];
      keys_[j] = nullptr;
      i = j;
    }
  }

  std::size_t size() const { return size_; }

private:
  static constexpr std::size_t kMinCapacity = 16;
  static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

  std::size_t home(const void* key) const {
    // Entity addresses share their low bits; mixing spreads them over the table.
    std::uint64_t h = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(key));
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdULL;
    h ^= h >> 33;
    return static_cast<std::size_t>(h) & mask_;
  }

  std::size_t slot(const void* key) const {
    if (key == nullptr || keys_.empty()) return kNone;
    for (std::size_t i = home(key); keys_[i] != nullptr; i = (i + 1) & mask_) {
      if (keys_[i] == key) return i;
    }
    return kNone;
  }

  void rehash(std::size_t capacity) {
    std::vector<const void*> keys(capacity, nullptr);
    std::vector<int> values(capacity, 0);
    keys.swap(keys_);
    values.swap(values_);
    mask_ = capacity - 1;
    size_ = 0;
    for (std::size_t i = 0; i < keys.size(); ++i) {
      if (keys[i] != nullptr) insert(keys[i], values[i]);
    }
  }

  std::vector<const void*> keys_;
  std::vector<int> values_;
  std::size_t size_ = 0;
  std::size_t mask_ = 0;
};

}  // namespace veltorv::detail
