#pragma once
// Mutations of a table-driven source model, for fuzzing the B-rep import: one changed field of a
// record that the model's bodies reach, picked by a seeded generator. Each mutation is described
// in one line ("coedges[12].partner = -1") so that a failing run can be read and replayed.
#include <cstdint>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "support/framework/SourceModel.h"

namespace xtorv::test {

// The records of each kind that the bodies (and the free geometry) of a model reach through
// their links, in the order met.
struct Reach {
  std::vector<int> of[static_cast<int>(SourceKind::Point) + 1];
  std::vector<int>& operator[](SourceKind kind) { return of[static_cast<int>(kind)]; }
  const std::vector<int>& operator[](SourceKind kind) const { return of[static_cast<int>(kind)]; }
  std::size_t size() const;
};
Reach reachOf(const SourceModel& model);

class SourceMutator {
public:
  // Changes whose description starts as one of the `left out` patterns are not made; "[]" in a
  // pattern stands for any index ("edges[].end = " matches "edges[6].end = 3 (was 4)").
  explicit SourceMutator(std::uint64_t seed, std::vector<std::string> leftOut = {})
      : random_(seed), leftOut_(std::move(leftOut)) {}

  // Changes the model one to three times; answers the description of every change, one per line.
  std::string mutate(SourceModel& model);

  // Kinds of change, picked evenly.
  enum class Family { Number, Count, Link, Kind, Topology, Missing };
  // One change of that family (empty when the model offers nothing for it).
  std::string mutateOnce(SourceModel& model, const Reach& reach, Family family);

private:
  std::size_t pick(std::size_t n);
  SourceRef anyRecord(const Reach& reach, const std::vector<SourceKind>& kinds);

  bool isLeftOut(const std::string& change) const;

  std::mt19937_64 random_;
  std::vector<std::string> leftOut_;
};

}  // namespace xtorv::test
