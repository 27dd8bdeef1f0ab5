// Stitch nodes over loose faces: what the envelope sews at its growing tolerances, what it never
// sews (faces too far apart, two sides of one face, zero-length edges), a closed set of faces
// that leaves no boundary, judged by the body checker and by OCCT's check and volume, and the
// boundary walk round a non-manifold edge, which must end.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "stitch/tv_stitchnode.h"
#include "support/kernel/BodyChecker.h"
#include "support/kernel/BodyFixtures.h"
#include "support/kernel/EntityOwner.h"
#include "support/kernel/OcctBody.h"
#include "support/kernel/TopologyBuilder.h"
#include "support/kernel/TopologyLists.h"
#include "tplgy/tv_coedgetag.h"
#include "tplgy/tv_facetag.h"
#include "tplgy/tv_tagwalk.h"
#include "veltorv/BODY.h"
#include "veltorv/COEDGE.h"
#include "veltorv/FACE.h"
#include "veltorv/LOOP.h"
#include "xtorv2k/stitch/stitch_test_kit.h"

namespace {

using namespace xtorv2k::test;
using xtorv2k::detail::asEntity;
using xtorv2k::detail::asTag;

std::vector<VELposition> rectangle(double x0, double y0, double x1, double y1) {
  return {{x0, y0, 0}, {x1, y0, 0}, {x1, y1, 0}, {x0, y1, 0}};
}

QIRODynamicArray<Tv_FaceTag*> tags(const std::vector<FACE*>& faces) {
  QIRODynamicArray<Tv_FaceTag*> out;
  for (FACE* f : faces) out.append(asTag<Tv_FaceTag>(f));
  return out;
}

int cyclesLeft(const Tv_StEnvelope& envelope) {
  int n = 0;
  for (const Tv_StCover& cover : envelope.covers()) n += cover.cycles().size();
  return n;
}

class StitchNodes : public ::testing::Test, protected xtorv::test::EntityOwner {
protected:
  void TearDown() override { deleteOwned(); }
};

struct PairCase {
  const char* name;
  double gap;     // between the right side of the first square and the left side of the second
  int freeLeft;   // free coedges after sewing
};

TEST_F(StitchNodes, TwoSquaresAreSewnOnlyWhenTheirCommonSideIsWithinTheLastTolerance) {
  const PairCase cases[] = {
      {"touching", 0.0, 6},
      {"1e-5 apart", 1e-5, 6},
      {"1e-3 apart, sewn by a later pass", 1e-3, 6},
      {"0.05 apart, sewn by the last pass", 0.05, 6},
      {"0.2 apart, never", 0.2, 8},
  };
  for (const PairCase& c : cases) {
    SCOPED_TRACE(c.name);
    FACE* a = loosePolygon(rectangle(0, 0, 1, 1));
    FACE* b = loosePolygon(rectangle(1 + c.gap, 0, 2, 1));
    own(sheetOf({a, b}));
    Tv_StEnvelope envelope(tags({a, b}));
    EXPECT_TRUE(envelope.doMerge());
    EXPECT_EQ(freeCoedges({a, b}), c.freeLeft);
    if (c.freeLeft == 6) {
      // The patch's boundary is one cycle of the six sides left, in the base cover.
      ASSERT_EQ(envelope.covers().size(), 2);
      ASSERT_EQ(envelope.covers()[0].cycles().size(), 1);
      EXPECT_EQ(envelope.covers()[0].cycles()[0].coedges().size(), 6);
      EXPECT_FALSE(envelope.covers()[1].isValid());
      EXPECT_EQ(distinctEdges({a, b}), 7);
      EXPECT_EQ(distinctVertices({a, b}), 6);
    } else {
      EXPECT_EQ(cyclesLeft(envelope), 2);
      EXPECT_EQ(distinctEdges({a, b}), 8);
    }
    // Left grown, the tolerance would build the next envelope's cycles at five times its last value.
    EXPECT_DOUBLE_EQ(Tv_StEnvelope::stitchTolerance(), 0.0001);
  }
}

TEST_F(StitchNodes, TheSidesOfOneThinFaceStayApart) {
  // A sliver 0.0002 wide beside a square: its long sides lie within every tolerance of each other
  // and of the square, but only the side it shares with the square is sewn.
  FACE* sliver = loosePolygon(rectangle(0, 0, 1, 0.0002));
  FACE* square = loosePolygon(rectangle(0, 0.0002, 1, 1.0002));
  BODY* sheet = own(sheetOf({sliver, square}));
  Tv_StEnvelope envelope(tags({sliver, square}));
  envelope.doMerge();
  EXPECT_EQ(freeCoedges({sliver, square}), 6);
  EXPECT_EQ(distinctEdges({sliver, square}), 7);
  EXPECT_EQ(xtorv::test::describe(xtorv::test::checkBody(sheet)), "");
}

TEST_F(StitchNodes, SixSidesOfACubeCloseIntoASolidWithoutBoundary) {
  const std::vector<std::vector<VELposition>> sides = {
      {{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}}, {{0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}},
      {{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}}, {{0, 1, 0}, {0, 1, 1}, {1, 1, 1}, {1, 1, 0}},
      {{0, 0, 0}, {0, 0, 1}, {0, 1, 1}, {0, 1, 0}}, {{1, 0, 0}, {1, 1, 0}, {1, 1, 1}, {1, 0, 1}},
  };
  const std::vector<VELunit_vector> normals = {{0, 0, -1}, {0, 0, 1}, {0, -1, 0}, {0, 1, 0}, {-1, 0, 0}, {1, 0, 0}};
  std::vector<FACE*> faces;
  for (std::size_t i = 0; i < sides.size(); ++i) faces.push_back(loosePolygon(sides[i], normals[i]));
  BODY* cube = own(xtorv::test::TopologyBuilder::body(faces));
  Tv_StEnvelope envelope(tags(faces));
  envelope.doMerge();
  EXPECT_EQ(freeCoedges(faces), 0);
  EXPECT_EQ(cyclesLeft(envelope), 0);
  EXPECT_EQ(distinctEdges(faces), 12);
  EXPECT_EQ(distinctVertices(faces), 8);
  EXPECT_EQ(xtorv::test::describe(xtorv::test::checkBody(cube)), "");
  xtorv::test::OcctBody occt(cube);
  ASSERT_TRUE(occt.converted()) << occt.error();
  std::string report;
  EXPECT_TRUE(occt.valid(&report)) << report;
  EXPECT_NEAR(occt.volume(), 1.0, 1e-9);
}

TEST_F(StitchNodes, FacesWithoutCoedgesGiveCoversWithoutCycles) {
  FACE* a = loosePolygon(rectangle(0, 0, 1, 1));
  own(sheetOf({a}));
  Tv_StEnvelope envelope(tags({nullptr, a}));
  ASSERT_EQ(envelope.covers().size(), 2);
  EXPECT_FALSE(envelope.covers()[0].isValid());
  EXPECT_TRUE(envelope.doMerge());
  EXPECT_EQ(freeCoedges({a}), 4);
}

struct LeftOutCase {
  const char* name;
  BODY* (*make)();
};

// A cover over the faces of a body but its first (the bottom of the first block): the coedges
// round the hole are not sewn within the cover, while their partners on the face left out still
// link them. The walk from one of them to the next free coedge goes round their end vertex
// through partners; round the bottom corner of the edge two blocks share it crosses that edge's
// four coedges and would circle among them for ever. It must end, each of those coedges alone in
// its cycle, as round a manifold corner, where the walk comes back to where it began.
TEST_F(StitchNodes, TheChainingWalkEndsRoundANonManifoldEdge) {
  const LeftOutCase cases[] = {
      {"a block", xtorv::test::makeUnitBlock},
      {"one of two blocks sharing an edge", xtorv::test::makeBlocksSharingEdge},
  };
  for (const LeftOutCase& c : cases) {
    SCOPED_TRACE(c.name);
    BODY* body = own(c.make());
    const std::vector<FACE*> faces = xtorv::test::facesOf(body);
    QIRODynamicArray<Tv_CoedgeTag*> coedges;
    std::vector<const COEDGE*> roundTheHole;
    for (std::size_t i = 0; i < faces.size(); ++i) {
      for (LOOP* l = faces[i]->loop(); l != nullptr; l = l->next()) {
        for (COEDGE* coedge : ringOf(l)) {
          if (i == 0) {
            roundTheHole.push_back(coedge->partner());
          } else {
            coedges.append(asTag<Tv_CoedgeTag>(coedge));
          }
        }
      }
    }
    const Tv_StCover cover(coedges);
    std::vector<int> sizes;
    std::vector<const COEDGE*> cycled;
    for (const Tv_StCycle& cycle : cover.cycles()) {
      QIRODynamicArray<Tv_CoedgeTag*> in;
      cycle.fetchCoedges(in);
      sizes.push_back(in.size());
      for (Tv_CoedgeTag* t : in) cycled.push_back(asEntity<COEDGE>(t));
    }
    EXPECT_EQ(sizes, std::vector<int>({1, 1, 1, 1}));
    std::sort(roundTheHole.begin(), roundTheHole.end());
    std::sort(cycled.begin(), cycled.end());
    EXPECT_EQ(cycled, roundTheHole);
  }
}

}  // namespace
