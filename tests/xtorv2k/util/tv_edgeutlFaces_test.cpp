// Faces with a broken parameter-space description: spline faces of collapsed span taken out, and
// faces whose loops run backwards turned round.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "qirotorvbase/Tv_OptionDoc.h"
#include "support/kernel/BodyFixtures.h"
#include "support/kernel/TopologyBuilder.h"
#include "support/kernel/TopologyLists.h"
#include "tplgy/tv_bodytag.h"
#include "util/tv_edgeutl.h"
#include "veltorv/BODY.h"
#include "veltorv/EDGE.h"
#include "veltorv/ENTITY_LIST.h"
#include "veltorv/FACE.h"
#include "veltorv/SPLINE.h"
#include "veltorv/VERTEX.h"
#include "veltorv/api_entity.h"
#include "veltorv/api_topology.h"
#include "veltorv/bs3_surface.h"
#include "xtorv2k/tplgy/tplgy_test_kit.h"
#include "xtorv2k/util/healing_test_kit.h"

namespace {

using xtorv::test::EdgeUse;
using xtorv::test::SquareLoop;
using xtorv::test::TopologyBuilder;
using xtorv2k::test::isSound;
using xtorv2k::test::tag;

// Builds small sheets, runs one face repair of Tv_PostProcessUtil on each and checks which faces
// changed. The loop test compares the face's sense before and after fixFaceLoops, so it needs no
// fixed starting sense. The span test puts a sound face and a collapsed one into one sheet body
// and expects removeBadUVFaces to drop just the latter. The sheets are changed in place, so a FACE
// pointer taken beforehand is still compared afterwards.
class BadFaces : public xtorv2k::test::HealingTest {};

TEST_F(BadFaces, FacesWhoseLoopsRunBackwardsAreTurned) {
  struct Case {
    const char* name;
    std::vector<SquareLoop> loops;
    bool turned;
  };
  // The last flag of a square is true where it runs clockwise. An anticlockwise square keeps its
  // face alone or around a clockwise hole, yet two side by side turn it and three do not, so the
  // expected result depends on the whole set of loops.
  const std::vector<Case> cases = {
      {"ClockwiseAlone", {{0, 0, 1, 1, true}}, true},
      {"AnticlockwiseAlone", {{0, 0, 1, 1, false}}, false},
      {"WithItsHole", {{0, 0, 3, 3, false}, {1, 1, 2, 2, true}}, false},
      {"TwoApart", {{0, 0, 1, 1, false}, {2, 0, 3, 1, false}}, true},
      {"ThreeApart", {{0, 0, 1, 1, false}, {2, 0, 3, 1, false}, {4, 0, 5, 1, false}}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BODY* sheet = xtorv::test::makePlanarSheet(c.loops);
    FACE* face = xtorv::test::firstFace(sheet);
    const REVBIT before = face->sense();
    Tv_PostProcessUtil(tag<Tv_BodyTag>(sheet)).fixFaceLoops();
    EXPECT_EQ(face->sense() != before, c.turned);
    // The std::string makes this compare text; two const char pointers would compare addresses.
    if (c.name == std::string("ClockwiseAlone")) {
      EXPECT_TRUE(isSound(sheet));
    }
    api_del_entity(sheet);
  }
}

// A flat spline over [0, 1] x [0, 1] (x = u, y = v) at z = 0.
SPLINE* flatSpline() {
  // The v index runs fastest: the second point (0, 1, 0) is u = 0, v = 1. Swapping the middle two
  // would exchange x and y and flip the normal.
  const VELposition corners[4] = {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {1, 1, 0}};
  const double knots[4] = {0, 0, 1, 1};
  return new SPLINE(bs3_surface_from_ctrlpts(1, 0, 0, 0, 2, 1, 0, 0, 0, 2, corners, nullptr, VELresabs, 4, knots, 4, knots,
                                             bs3_surface_knottol()),
                    0.0);
}

TEST_F(BadFaces, SplineFacesOfCollapsedSpanAreTakenOut) {
  // A sound square face and, beside it, a slit face running out and back along v = 0.5.
  std::vector<VERTEX*> v;
  for (const VELposition& p : {VELposition(0.1, 0.1, 0), VELposition(0.4, 0.1, 0), VELposition(0.4, 0.4, 0), VELposition(0.1, 0.4, 0)}) {
    v.push_back(TopologyBuilder::vertex(p));
  }
  std::vector<EdgeUse> square;
  // The modulo closes the loop: at i = 3 the line runs from v[3] back to v[0].
  for (int i = 0; i < 4; ++i) square.push_back({TopologyBuilder::line(v[i], v[(i + 1) % 4])});
  FACE* good = TopologyBuilder::face(flatSpline(), FORWARD, {square});
  VERTEX* a = TopologyBuilder::vertex({0.6, 0.5, 0});
  VERTEX* b = TopologyBuilder::vertex({0.9, 0.5, 0});
  EDGE* slit = TopologyBuilder::line(a, b);
  // One edge used in both directions closes the loop a to b to a. Its parameter box is 0.3 long in
  // u, from 0.6 to 0.9, but has zero height in v.
  FACE* bad = TopologyBuilder::face(flatSpline(), FORWARD,
                                    {{{slit, FORWARD, VELpar_pos(0.6, 0.5), VELpar_pos(0.9, 0.5)},
                                      {slit, REVERSED, VELpar_pos(0.9, 0.5), VELpar_pos(0.6, 0.5)}}});
  BODY* sheet = TopologyBuilder::body({good, bad}, true);
  Tv_PostProcessUtil(tag<Tv_BodyTag>(sheet)).removeBadUVFaces();
  ENTITY_LIST faces;
  api_get_faces(sheet, faces);
  ASSERT_EQ(faces.iteration_count(), 1);
  // The count alone would also pass if the sound face had been removed instead.
  EXPECT_EQ(faces[0], good);
  EXPECT_TRUE(isSound(sheet));
  api_del_entity(sheet);
}

}  // namespace
