#pragma once
// Shared pieces of the tag tests: kernel pointers seen as tags and back, a fixture that keeps the
// document tag's process-wide caches empty around each test, the bodies of all kernel fixtures,
// and blocks that touch at corners or edges.
#include <array>
#include <string>
#include <vector>

#include <gtest/gtest.h>

class BODY;
class ENTITY;
class ENTITY_LIST;

namespace xtorv2k::test {

template <class Tag, class Entity>
Tag* tag(Entity* entity) {
  return reinterpret_cast<Tag*>(entity);
}
template <class Entity, class Tag>
Entity* entity(Tag* t) {
  return reinterpret_cast<Entity*>(t);
}

// The entities of a kernel list in order (tombstones skipped).
std::vector<ENTITY*> entries(const ENTITY_LIST& list);

// Empties both topology caches before and after each test: they are process wide.
class CachesEmpty : public ::testing::Test {
protected:
  void SetUp() override;
  void TearDown() override;
};

struct NamedBody {
  std::string name;
  BODY* body;
};
// A new body of every kernel fixture; the caller deletes them.
std::vector<NamedBody> allFixtureBodies();

using Block = std::array<double, 6>;  // x0, y0, z0, x1, y1, z1
// Blocks whose coinciding corners are one vertex, so that blocks that touch share vertices and
// edges; all in one shell, or one lump per block.
BODY* makeBlocks(const std::vector<Block>& blocks, bool lumpPerBlock = false);

}  // namespace xtorv2k::test
