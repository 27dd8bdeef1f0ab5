// The body tag's clean-ups: scribe edges taken away with or without the kernel's marks, the whole
// body or only round dangling vertices, and copies of analytic surfaces kept on the faces.
#include <cmath>

#include <gtest/gtest.h>

#include "support/kernel/BodyFixtures.h"
#include "tplgy/tv_bodytag.h"
#include "util/QIROTorvBRepAttribTransfer.h"
#include "veltorv/ATTRIB.h"
#include "veltorv/BODY.h"
#include "veltorv/EDGE.h"
#include "veltorv/ENTITY_LIST.h"
#include "veltorv/FACE.h"
#include "veltorv/NO_MERGE_ATTRIB.h"
#include "veltorv/SURFACE.h"
#include "veltorv/api_topology.h"
#include "veltorv/surface.h"
#include "xtorv2k/tplgy/repair_test_kit.h"

namespace {

using namespace xtorv2k::test;

// Puts one NO_MERGE_ATTRIB on each edge the kernel lists. The pointers aren't kept: the
// constructor is given the edge, and marks() later finds the attribute through that edge's chain.
void markEveryEdge(BODY* body) {
  ENTITY_LIST edges;
  api_get_edges(body, edges);
  for (int i = 0; i < edges.count(); ++i) new NO_MERGE_ATTRIB(edges[i]);
}

// Counts attributes, not edges, so an edge carrying two marks adds two. The chain may hold
// attributes of other kinds, hence the walk to its end with a test at each link.
int marks(BODY* body) {
  ENTITY_LIST edges;
  api_get_edges(body, edges);
  int n = 0;
  for (int i = 0; i < edges.count(); ++i) {
    for (const ATTRIB* a = find_attrib(edges[i]); a != nullptr; a = a->next()) n += is_NO_MERGE_ATTRIB(a) ? 1 : 0;
  }
  return n;
}

struct ScribeCase {
  const char* name;
  BODY* (*make)();
  // Handed to removeScribes: true works on the whole body, false only round dangling vertices.
  bool all;
  bool marked;
  Counts after;
  // Compared only when marked is true; in an unmarked row it has no effect.
  bool marksLeft;
};

// Counts are faces, edges, vertices. A plain block has 6, 12, 8. Splitting the top adds two
// vertices, which cut two rim edges, and one edge between them: 7, 15, 10. In the partial rows the
// marks on the remaining edges survive; the whole-body rows lose all of them.
const ScribeCase kScribes[] = {
    {"DanglingVertexMarked", xtorv::test::makeBlockWithScribe, false, true, {6, 12, 8}, true},
    {"DanglingVertexUnmarked", xtorv::test::makeBlockWithScribe, false, false, {6, 12, 8}, false},
    {"WholeBodyMarked", xtorv::test::makeBlockWithScribe, true, true, {6, 12, 8}, false},
    // No vertex of one edge: the partial mode touches nothing, marks included.
    {"SplitTopPartial", xtorv::test::makeBlockWithSplitTop, false, true, {7, 15, 10}, true},
    {"SplitTopWhole", xtorv::test::makeBlockWithSplitTop, true, true, {6, 12, 8}, false},
};

class BodyCleanup : public KernelLeakCheck {};

TEST_F(BodyCleanup, ScribesGoWithTheMarksRoundThem) {
  for (const ScribeCase& c : kScribes) {
    SCOPED_TRACE(c.name);
    BodyPtr body(c.make());
    if (c.marked) markEveryEdge(body.get());
    bodyTag(body.get())->removeScribes(c.all);
    const Counts after = countsOf(body.get());
    EXPECT_EQ(after.faces, c.after.faces);
    EXPECT_EQ(after.edges, c.after.edges);
    EXPECT_EQ(after.vertices, c.after.vertices);
    if (c.marked) {
      EXPECT_EQ(marks(body.get()) > 0, c.marksLeft);
    }
    // A scribe edge lies on a face without bounding material, so removing it has to leave the unit
    // cube's volume 1 and area 6.
    const Measures m = measure(body.get());
    EXPECT_NEAR(m.volume, 1.0, 1e-9);
    EXPECT_NEAR(m.area, 6.0, 1e-9);
  }
}

TEST_F(BodyCleanup, AnalyticFacesKeepACopyOfTheirSurface) {
  struct Case {
    const char* name;
    BODY* (*make)();
    // Number of faces for which a stored copy is found. The cylinder's 3 are its side and two
    // caps, so planes count as analytic; a spline face gets no copy.
    int kept;
  };
  const Case cases[] = {{"Cylinder", xtorv::test::makeFullCylinder, 3},
                        {"Torus", xtorv::test::makeTorus, 1},
                        {"SplineBand", xtorv::test::makeSplineBand, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BodyPtr body(c.make());
    bodyTag(body.get())->attachAnalyticSurfaceAsAttribOnFaces();
    ENTITY_LIST faces;
    api_get_faces(body.get(), faces);
    int kept = 0;
    for (int i = 0; i < faces.count(); ++i) {
      FACE* face = static_cast<FACE*>(faces[i]);
      ENTITY* copy = nullptr;
      // A face without a copy is no failure here. The total after the loop decides whether the
      // right number had one.
      if (!QIROTorvBRepAttribTransfer::getAnalyticSurface(face, copy)) continue;
      ++kept;
      // Stops before the dereference below if the lookup reported success but gave no entity.
      ASSERT_NE(copy, nullptr);
      EXPECT_NE(copy, face->geometry()) << "a copy, not the face's own surface";
      // Compares the surface equations by value, since the line above requires the two entities to
      // be different objects.
      EXPECT_TRUE(static_cast<SURFACE*>(copy)->equation() == face->geometry()->equation());
    }
    EXPECT_EQ(kept, c.kept);
  }
}

}  // namespace
