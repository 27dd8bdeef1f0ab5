// Cleaning topology: scribe edges, bridges, faces on one surface and vertices between edges of
// one curve go; marked entities stay. Results are judged by the independent checker and by
// OCCT's checker, volume and area, which must not change.
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/kernel/BodyChecker.h"
#include "support/kernel/BodyFixtures.h"
#include "support/kernel/KernelTest.h"
#include "support/kernel/ModelText.h"
#include "support/kernel/OcctBody.h"
#include "veltorv/BODY.h"
#include "veltorv/EDGE.h"
#include "veltorv/ENTITY_LIST.h"
#include "veltorv/FACE.h"
#include "veltorv/LOOP.h"
#include "veltorv/LUMP.h"
#include "veltorv/SHELL.h"
#include "veltorv/NO_MERGE_ATTRIB.h"
#include "veltorv/VERTEX.h"
#include "veltorv/api_clean.h"
#include "veltorv/api_entity.h"
#include "veltorv/api_test_hooks.h"
#include "veltorv/api_topology.h"
#include "veltorv/entity_registry.h"
#include "veltorv/error_system.h"

namespace {

using namespace xtorv::test;

class Clean : public LeakCheckedTest {};

// The lister's outcome is only expected, not asserted, because the function has to return a value.
// After a failed call the test is marked as failed and still goes on with whatever count the list
// holds.
int countOf(ENTITY* e, outcome (*lister)(ENTITY*, ENTITY_LIST&)) {
  ENTITY_LIST list;
  EXPECT_TRUE(lister(e, list).ok());
  return list.count();
}

// The order of the members matters: the rows of kCases and countsOf fill them by position.
struct Counts {
  int faces, loops, edges, vertices;
};

Counts countsOf(BODY* body) {
  return {countOf(body, api_get_faces), countOf(body, api_get_loops), countOf(body, api_get_edges),
          countOf(body, api_get_vertices)};
}

// Finds an edge by its end points in either order, so the caller need not know which way the edge
// runs. The first match in the list wins, and nullptr means that no edge joins the two points,
// which callers assert against before using the result.
EDGE* edgeBetween(BODY* body, const VELposition& a, const VELposition& b) {
  ENTITY_LIST edges;
  api_get_edges(body, edges);
  for (int i = 0; i < edges.count(); ++i) {
    EDGE* e = static_cast<EDGE*>(edges[i]);
    if ((same_point(e->start_pos(), a) && same_point(e->end_pos(), b)) ||
        (same_point(e->start_pos(), b) && same_point(e->end_pos(), a))) {
      return e;
    }
  }
  return nullptr;
}

struct Measures {
  double volume, area;
};

// Runs both checkers before measuring. They are expectations, so a fault is reported together with
// its description and the volume and area are still returned for the caller's own comparison.
Measures soundMeasures(BODY* body) {
  const std::vector<Fault> faults = checkBody(body);
  EXPECT_TRUE(faults.empty()) << describe(faults);
  OcctBody shape(body);
  EXPECT_TRUE(shape.converted()) << shape.error();
  std::string report;
  EXPECT_TRUE(shape.valid(&report)) << report;
  return {shape.volume(), shape.area()};
}

struct CleanCase {
  const char* name;
  BODY* (*make)();
  Counts before, after;
  double volume, area;  // closed forms of the shape, which the clean-up must keep
};

constexpr double kPi = 3.14159265358979323846;

// In SplitTop the split edge and its two ends account for the extra counts: 15 - 1 = 14 edges once
// the top faces merge, then each of the two freed vertices joins a pair of edges, which gives 12
// edges and 10 - 2 = 8 vertices. For the cylinder, radius 1 and height 2 give a volume of 2 pi and
// an area of 4 pi + 2 pi = 6 pi.
const CleanCase kCases[] = {
    // The scribe edge and its free end go.
    {"ScribeOnBlock", makeBlockWithScribe, {6, 6, 13, 9}, {6, 6, 12, 8}, 1.0, 6.0},
    // The two top faces become one, and the vertices between collinear edges go.
    {"SplitTop", makeBlockWithSplitTop, {7, 7, 15, 10}, {6, 6, 12, 8}, 1.0, 6.0},
    // The halves merge across one edge; the other becomes a bridge, whose removal leaves the
    // outer loop and the hole.
    {"SplitRing", makeSplitRingSheet, {2, 2, 10, 8}, {1, 2, 8, 8}, 0.0, 8.0},
    // Nothing to clean.
    {"Block", makeUnitBlock, {6, 6, 12, 8}, {6, 6, 12, 8}, 1.0, 6.0},
    {"Cylinder", makeFullCylinder, {3, 3, 3, 2}, {3, 3, 3, 2}, 2.0 * kPi, 6.0 * kPi},
};

TEST_F(Clean, TakesAwayWhatTheFacesDoNotNeedAndKeepsTheShape) {
  for (const CleanCase& c : kCases) {
    SCOPED_TRACE(c.name);
    BodyPtr body(c.make());
    // The counts are taken before cleaning too, so that a changed fixture shows up as such and is
    // not mistaken for a wrong clean-up.
    const Counts before = countsOf(body.get());
    EXPECT_EQ(before.faces, c.before.faces);
    EXPECT_EQ(before.loops, c.before.loops);
    EXPECT_EQ(before.edges, c.before.edges);
    EXPECT_EQ(before.vertices, c.before.vertices);
    ASSERT_TRUE(api_clean_body(body.get()).ok());
    const Counts after = countsOf(body.get());
    EXPECT_EQ(after.faces, c.after.faces);
    EXPECT_EQ(after.loops, c.after.loops);
    EXPECT_EQ(after.edges, c.after.edges);
    EXPECT_EQ(after.vertices, c.after.vertices);
    const Measures now = soundMeasures(body.get());
    // The volume tolerance has a floor of 1e-6, because the sheet's volume is 0 and a purely
    // relative tolerance would then demand exact equality. The areas in the table are all
    // positive, so theirs can be relative.
    EXPECT_NEAR(now.volume, c.volume, 1e-6 * std::max(1.0, c.volume));
    EXPECT_NEAR(now.area, c.area, 1e-6 * c.area);
  }
}

TEST_F(Clean, MarkedEdgesAndVerticesStay) {
  {
    BodyPtr body(makeBlockWithSplitTop());
    EDGE* split = edgeBetween(body.get(), VELposition(0.5, 0, 1), VELposition(0.5, 1, 1));
    ASSERT_NE(split, nullptr);
    new NO_MERGE_ATTRIB(split);
    ASSERT_TRUE(api_clean_body(body.get()).ok());
    const Counts after = countsOf(body.get());
    // The marked edge is the only thing between the two top halves, so all 7 faces remain.
    EXPECT_EQ(after.faces, 7);
    EXPECT_EQ(after.vertices, 10) << "each end of the kept edge has three edges";
  }
  {
    BodyPtr body(makeBlockWithScribe());
    EDGE* scribe = edgeBetween(body.get(), VELposition(1, 0, 1), VELposition(0.5, 0.5, 1));
    ASSERT_NE(scribe, nullptr);
    new NO_MERGE_ATTRIB(scribe);
    ASSERT_TRUE(api_clean_body(body.get()).ok());
    EXPECT_EQ(countsOf(body.get()).edges, 13);
    ENTITY_LIST marked;
    marked.add(scribe);
    // Taking the mark away and cleaning again shows that the mark alone held the scribe edge: the
    // count drops from 13 to 12.
    ASSERT_TRUE(api_remove_no_merge_attrib(marked).ok());
    ASSERT_TRUE(api_clean_body(body.get()).ok());
    EXPECT_EQ(countsOf(body.get()).edges, 12);
  }
}

TEST_F(Clean, CleaningOneFaceLeavesTheRestAlone) {
  BodyPtr body(makeBlockWithSplitTop());
  // This relies on the first face of the shell not being one of the two top halves, since cleaning
  // it must leave all 7 faces.
  FACE* bottom = body->lump()->shell()->face();
  ASSERT_TRUE(api_clean_entity(bottom).ok());
  EXPECT_EQ(countsOf(body.get()).faces, 7);
  EDGE* split = edgeBetween(body.get(), VELposition(0.5, 0, 1), VELposition(0.5, 1, 1));
  ASSERT_NE(split, nullptr);
  ENTITY_LIST faces;
  api_get_faces(split, faces);
  ASSERT_EQ(faces.count(), 2);
  // Cleaning either neighbour of the split edge is enough to merge the two, and the face passed in
  // must be the one that survives.
  ASSERT_TRUE(api_clean_entity(faces[0]).ok());
  EXPECT_EQ(countsOf(body.get()).faces, 6);
  EXPECT_TRUE(is_live_entity(faces[0])) << "the face cleaned keeps its place";
  soundMeasures(body.get());
}

TEST_F(Clean, FailuresChangeNothing) {
  BodyPtr body(makeBlockWithSplitTop());
  const std::string original = modelText(body.get());
  // The failure is set on the entity function while the body function is called, so the test also
  // relies on the body's clean-up passing through it.
  test_hook_fail_api_function("api_clean_entity", veltorv::error_number(veltorv::ApiError::Failed));
  EXPECT_FALSE(api_clean_body(body.get()).ok());
  // The hook must be cleared before the calls below, or they would fail because of it and not
  // because of their own bad input.
  test_hook_clear_failures();
  EXPECT_EQ(modelText(body.get()), original);
  EXPECT_FALSE(api_clean_entity(nullptr).ok());
  EDGE* edge = edgeBetween(body.get(), VELposition(0, 0, 0), VELposition(1, 0, 0));
  EXPECT_FALSE(api_clean_entity(edge).ok());
  // The cast hands over an edge under the type of a body, so the refusal has to come from the
  // entity's real type at run time.
  EXPECT_FALSE(api_clean_body(reinterpret_cast<BODY*>(edge)).ok());
  EXPECT_EQ(modelText(body.get()), original);
}

}  // namespace
