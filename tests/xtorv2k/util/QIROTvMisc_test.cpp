// Deleting entity lists around groups, the read unit from the save-file units, and the vertex
// helpers of duplicate-vertex removal.
#include <algorithm>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "qirobase/QIROUnitValue.h"
#include "support/kernel/BodyFixtures.h"
#include "support/kernel/TopologyBuilder.h"
#include "util/QIROTvMisc.h"
#include "veltorv/APOINT.h"
#include "veltorv/BODY.h"
#include "veltorv/ENTITY_LIST.h"
#include "veltorv/FACE.h"
#include "veltorv/FileInfo.h"
#include "veltorv/LUMP.h"
#include "veltorv/SHELL.h"
#include "veltorv/TVERTEX.h"
#include "veltorv/VELGROUP.h"
#include "veltorv/VELtolerance.h"
#include "veltorv/VERTEX.h"
#include "veltorv/api_entity.h"
#include "veltorv/entity_registry.h"

namespace {

using xtorv::test::TopologyBuilder;

// The group stands between two bodies, so the deletion must pass over it and still go on to the
// entry behind it. An outcome of 0 is success.
TEST(DeleteEntityListProperly, DeletesEverythingButGroups) {
  BODY* body = xtorv::test::makeTwoLumpBlocks();
  BODY* other = xtorv::test::makeUnitBlock();
  VELGROUP* group = new VELGROUP();
  ENTITY_LIST list;
  list.add(body);
  list.add(group);
  list.add(other);
  EXPECT_EQ(static_cast<std::uint32_t>(DeleteEntityListProperly(list)), 0u);
  EXPECT_EQ(live_entity(body), nullptr);
  EXPECT_EQ(live_entity(other), nullptr);
  EXPECT_NE(live_entity(group), nullptr);
  // The caller's list is not changed.
  EXPECT_EQ(list.iteration_count(), 3);
  // The group outlived the call, so the test has to delete it itself.
  api_del_entity(group);
}

// Having nothing to delete counts as success, whether the list is empty or its one entry is dead
// already.
TEST(DeleteEntityListProperly, EmptyListAndDeadEntries) {
  ENTITY_LIST empty;
  EXPECT_EQ(static_cast<std::uint32_t>(DeleteEntityListProperly(empty)), 0u);
  BODY* gone = xtorv::test::makeUnitBlock();
  // The body dies before it enters the list, so the list holds a pointer that no longer leads to a
  // live entity.
  api_del_entity(gone);
  ENTITY_LIST stale;
  stale.add(gone);
  EXPECT_EQ(static_cast<std::uint32_t>(DeleteEntityListProperly(stale)), 0u);
}

// Keeps the kernel's save-file units and the framework's read unit as they were.
class ReadUnit : public ::testing::Test {
protected:
  void SetUp() override {
    units_ = save_info()->units();
    unit_ = QIROUnitValue::GetReadUnit();
  }
  // Both units are shared by the whole process. Putting them back here rather than at the end of
  // the test works even when an assertion ends the test early.
  void TearDown() override {
    save_info()->set_units(units_);
    QIROUnitValue::SetReadUnit(unit_);
  }

private:
  double units_ = -1.0;
  QIROUnit unit_ = QIROUnitNone;
};

// Each row gives the save-file unit as its length in millimetres and the read unit that must
// follow from it. -1.0 selects the model unit; lengths that match no unit, here 7.0 and 0.0, give
// QIROUnitNone.
TEST_F(ReadUnit, FollowsTheSaveFileUnits) {
  struct Case {
    double millimetres;
    QIROUnit unit;
  };
  const Case cases[] = {{25.4, QIROUnitInch}, {1.0, QIROUnitMillimetre}, {1000.0, QIROUnitMetre},
                        {10.0, QIROUnitCentimetre}, {-1.0, QIROUnitModel}, {7.0, QIROUnitNone},
                        {0.0, QIROUnitNone}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.millimetres);
    save_info()->set_units(c.millimetres);
    // No row expects miles, so a call that left the read unit as it was would fail in every row.
    QIROUnitValue::SetReadUnit(QIROUnitMile);
    setTorvReadFileUnit();
    EXPECT_EQ(QIROUnitValue::GetReadUnit(), c.unit);
  }
}

VERTEX* vertexAt(double x, double y, double z) { return TopologyBuilder::vertex(VELposition(x, y, z)); }

// From (1, 1, 1) the others lie 1 away in x, 2 in z and 3 in y, which gives the squares 1, 4 and
// 9. They enter the list as 9, 1, 4, so the result cannot be right without sorting.
TEST(sortVerticesByDistance, OrdersByTheSquaredDistanceFromTheFirst) {
  VERTEX* first = vertexAt(1, 1, 1);
  VERTEX* at3 = vertexAt(1, 4, 1);
  VERTEX* at1 = vertexAt(0, 1, 1);
  VERTEX* at2 = vertexAt(1, 1, 3);
  ENTITY_LIST list;
  for (VERTEX* v : {first, at3, at1, at2}) list.add(v);
  // No tolerance is negative, so this start value shows that the call writes the argument. Plain
  // vertices give VELresabs.
  double tolerance = -1.0;
  QIROTvVertexDistance* sorted = sortVerticesByDistance(list, tolerance);
  ASSERT_NE(sorted, nullptr);
  const VERTEX* expected[] = {first, at1, at2, at3};
  const double squared[] = {0, 1, 4, 9};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(sorted[i].vertex, expected[i]) << i;
    EXPECT_DOUBLE_EQ(sorted[i].distanceSquared, squared[i]) << i;
  }
  EXPECT_EQ(tolerance, VELresabs);
  // The array belongs to the caller and goes with delete[]; the vertices it points to are separate
  // and are deleted after it.
  delete[] sorted;
  for (VERTEX* v : {first, at3, at1, at2}) api_del_entity(v);
}

// A single vertex is its own reference, at distance 0. The tolerance reported is the 2e-3 the
// vertex carries.
TEST(sortVerticesByDistance, OneVertexAndTheLargestTolerance) {
  TVERTEX* tolerant = new TVERTEX(new APOINT(VELposition(5, 0, 0)), 2e-3);
  ENTITY_LIST one;
  one.add(tolerant);
  double tolerance = -1.0;
  QIROTvVertexDistance* sorted = sortVerticesByDistance(one, tolerance);
  ASSERT_NE(sorted, nullptr);
  EXPECT_EQ(sorted[0].vertex, tolerant);
  EXPECT_EQ(sorted[0].distanceSquared, 0.0);
  EXPECT_EQ(tolerance, 2e-3);
  delete[] sorted;
  api_del_entity(tolerant);
}

TEST(sortVerticesByDistance, ManyVerticesWithTiesComeOutSorted) {
  std::mt19937 random(20240607);
  // Whole coordinates from -4 to 4 differ by at most 8, so a squared distance is a whole number
  // from 0 to 3 * 64 = 192. That is 193 values for 200 vertices, so ties are certain, and the sums
  // are exact enough to compare with EXPECT_EQ.
  std::uniform_int_distribution<int> coordinate(-4, 4);
  std::vector<VERTEX*> vertices;
  ENTITY_LIST list;
  for (int i = 0; i < 200; ++i) {
    // The order in which the three arguments are drawn is left to the compiler, so the expected
    // distances are taken from the vertices made and not from fixed numbers.
    vertices.push_back(vertexAt(coordinate(random), coordinate(random), coordinate(random)));
    list.add(vertices.back());
  }
  double tolerance = 0.0;
  QIROTvVertexDistance* sorted = sortVerticesByDistance(list, tolerance);
  ASSERT_NE(sorted, nullptr);
  std::vector<double> expected;
  // A copy of the first position, taken before the vector is sorted by address below, after which
  // front() may be another vertex.
  const VELposition reference = vertices.front()->position();
  for (VERTEX* v : vertices) expected.push_back((v->position() - reference).len_sq());
  std::sort(expected.begin(), expected.end());
  std::vector<VERTEX*> seen;
  for (int i = 0; i < 200; ++i) {
    EXPECT_EQ(sorted[i].distanceSquared, expected[static_cast<std::size_t>(i)]) << i;
    // The rank alone is not enough: each distance must also belong to the vertex stored beside it.
    EXPECT_EQ(sorted[i].distanceSquared, (sorted[i].vertex->position() - reference).len_sq());
    seen.push_back(sorted[i].vertex);
  }
  // The order among ties is left open, so both sides are sorted by address and compared as sets:
  // no vertex may be missing or appear twice.
  std::sort(seen.begin(), seen.end());
  std::sort(vertices.begin(), vertices.end());
  EXPECT_EQ(seen, vertices);
  delete[] sorted;
  for (VERTEX* v : vertices) api_del_entity(v);
}

// One entry that is no vertex makes the whole list unusable, even behind a good vertex. In both
// cases the caller's tolerance keeps its 42.
TEST(sortVerticesByDistance, EmptyOrForeignListGivesNothing) {
  double tolerance = 42.0;
  ENTITY_LIST empty;
  EXPECT_EQ(sortVerticesByDistance(empty, tolerance), nullptr);
  BODY* body = xtorv::test::makeUnitBlock();
  VERTEX* v = vertexAt(0, 0, 0);
  ENTITY_LIST mixed;
  mixed.add(v);
  mixed.add(body);
  EXPECT_EQ(sortVerticesByDistance(mixed, tolerance), nullptr);
  EXPECT_EQ(tolerance, 42.0);
  api_del_entity(v);
  api_del_entity(body);
}

// Null stands for an absent vertex and adds nothing. VELresabs is the floor: a tolerance of a
// tenth of it still gives VELresabs, while 5e-3 and 8e-3 give 8e-3.
TEST(maxVertexTolerance, LargestOfPresentVerticesAndResabs) {
  VERTEX* plain = vertexAt(0, 0, 0);
  TVERTEX* tight = new TVERTEX(new APOINT(VELposition(0, 0, 0)), VELresabs / 10);
  TVERTEX* loose = new TVERTEX(new APOINT(VELposition(0, 0, 0)), 5e-3);
  TVERTEX* looser = new TVERTEX(new APOINT(VELposition(0, 0, 0)), 8e-3);
  EXPECT_EQ(maxVertexTolerance(nullptr, nullptr), VELresabs);
  EXPECT_EQ(maxVertexTolerance(nullptr, tight), VELresabs);
  EXPECT_EQ(maxVertexTolerance(plain, nullptr), VELresabs);
  EXPECT_EQ(maxVertexTolerance(loose, nullptr), 5e-3);
  EXPECT_EQ(maxVertexTolerance(looser, loose), 8e-3);
  // The casts give all elements one type, without which the braced list has no deducible type.
  for (VERTEX* v : {plain, static_cast<VERTEX*>(tight), static_cast<VERTEX*>(loose), static_cast<VERTEX*>(looser)}) {
    api_del_entity(v);
  }
}

}  // namespace
