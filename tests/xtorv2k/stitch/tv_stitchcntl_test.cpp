// Coedge matching and merging: loose faces joined along one pair of coedges, judged by the
// independent body checker, by OCCT's validity check and area integrator, and by the topology
// (partner rings, shared edges and vertices, vertex references).
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "qirobase/Gk_ErrMgr.h"
#include "qirobase/QIROOption.h"
#include "qirotorvbase/Tv_OptionDoc.h"
#include "stitch/tv_stitchcntl.h"
#include "support/kernel/BodyChecker.h"
#include "support/kernel/EntityOwner.h"
#include "support/kernel/OcctBody.h"
#include "support/kernel/TopologyBuilder.h"
#include "tplgy/tv_coedgetag.h"
#include "tplgy/tv_tagwalk.h"
#include "veltorv/BODY.h"
#include "veltorv/COEDGE.h"
#include "veltorv/CONE.h"
#include "veltorv/CURVE.h"
#include "veltorv/EDGE.h"
#include "veltorv/ELLIPSE.h"
#include "veltorv/ENTITY_LIST.h"
#include "veltorv/FACE.h"
#include "veltorv/LOOP.h"
#include "veltorv/PCURVE.h"
#include "veltorv/PLANE.h"
#include "veltorv/VERTEX.h"
#include "veltorv/api_test_hooks.h"
#include "veltorv/cone.h"
#include "veltorv/entity_registry.h"
#include "veltorv/error_system.h"
#include "veltorv/int_int_cur.h"
#include "veltorv/intcurve.h"
#include "xtorv2k/stitch/stitch_test_kit.h"

namespace {

using namespace xtorv2k::test;
using xtorv::test::EdgeUse;
using xtorv::test::TopologyBuilder;
using xtorv2k::detail::asTag;

constexpr double kPi = 3.14159265358979323846;

// coedgesMatch takes tags while mergeCoedgeOntoEdge takes the kernel coedges, so the tests look
// coedges up once and convert them only for the matcher.
Tv_CoedgeTag* tag(COEDGE* c) { return asTag<Tv_CoedgeTag>(c); }

// The corners run counterclockwise seen from +z, so the right side goes up in y and the left side
// goes down. Two squares side by side therefore run their common side in opposite directions, as
// partners must.
std::vector<VELposition> square(double x0, double y0, double x1, double y1) {
  return {{x0, y0, 0}, {x1, y0, 0}, {x1, y1, 0}, {x0, y1, 0}};
}

// A face bounded by the segment from (1, 1) down to (1, 0) and an arc bulging out to x = 1.5 back
// up: its straight side and its arc have the same ends.
FACE* halfMoon() {
  // Both edges are built on these two vertex objects, so the loop closes on shared vertices and
  // not merely on equal positions.
  VERTEX* low = TopologyBuilder::vertex(VELposition(1, 0, 0));
  VERTEX* high = TopologyBuilder::vertex(VELposition(1, 1, 0));
  EDGE* chord = TopologyBuilder::line(high, low);
  // The circle through (1, 0), (1.5, 0.5), (1, 1): centre (1, 0.5), radius 0.5.
  const VELinterval half(-kPi / 2, kPi / 2);
  // At angle -pi/2 the circle is at (1, 0), at 0 it is at (1.5, 0.5) and at pi/2 it is at (1, 1),
  // so this range gives the right half, starting at low and ending at high.
  EDGE* arc = TopologyBuilder::edge(low, high,
                                    new ELLIPSE(VELposition(1, 0.5, 0), VELunit_vector(0, 0, 1), VELvector(0.5, 0, 0), 1.0),
                                    FORWARD, &half);
  // The arc goes up and the chord comes back down, which closes the loop counterclockwise about
  // +z, the plane's normal.
  return TopologyBuilder::face(new PLANE(VELposition(1, 0, 0), VELunit_vector(0, 0, 1)), FORWARD,
                               {{EdgeUse(arc), EdgeUse(chord)}});
}

// The side of the cylinder of radius 1 from z = 0 to z = 1 with its two seam coedges on two
// edges of their own, as loose faces come.
FACE* bandWithOpenSeam() {
  // A sine of 0 and a cosine of 1 make the cone a cylinder. Its first parameter is the height and
  // its second the angle, so (0, pi) is the point (-1, 0, 0).
  CONE* side = new CONE(cone(VELposition(0, 0, 0), VELunit_vector(0, 0, 1), VELvector(1, 0, 0), 1.0, 0.0, 1.0, 1.0));
  const cone& eq = side->def();
  VERTEX* bottomVertex = TopologyBuilder::vertex(eq.eval_position(VELpar_pos(0.0, kPi)));
  VERTEX* topVertex = TopologyBuilder::vertex(eq.eval_position(VELpar_pos(1.0, kPi)));
  // The circles start and end at the seam angle, so each closed edge has its one vertex on the
  // seam.
  const VELinterval turn(-kPi, kPi);
  const VELinterval up(0.0, 1.0);
  std::unique_ptr<curve> bottomCircle(eq.v_param_line(0.0));
  std::unique_ptr<curve> topCircle(eq.v_param_line(1.0));
  std::unique_ptr<curve> seamLine(eq.u_param_line(kPi));
  EDGE* bottom = TopologyBuilder::edge(bottomVertex, bottomVertex, make_curve(*bottomCircle), FORWARD, &turn);
  EDGE* top = TopologyBuilder::edge(topVertex, topVertex, make_curve(*topCircle), FORWARD, &turn);
  // The two seam edges have the same vertices and the same line but are separate objects. The loop
  // uses one forward and the other reversed, which gives two coedges running opposite ways along
  // one line.
  EDGE* seamUp = TopologyBuilder::edge(bottomVertex, topVertex, make_curve(*seamLine), FORWARD, &up);
  EDGE* seamDown = TopologyBuilder::edge(bottomVertex, topVertex, make_curve(*seamLine), FORWARD, &up);
  // Each use carries the parameter position where it starts: round the bottom from -pi to pi, up
  // at pi, back round the top to -pi, and down at -pi. The two seam sides coincide in space but
  // lie 2 pi apart in the parameter plane, so the positions tell them apart.
  return TopologyBuilder::face(side, FORWARD,
                               {{{bottom, FORWARD, VELpar_pos(0.0, -kPi), std::nullopt},
                                 {seamUp, FORWARD, VELpar_pos(0.0, kPi), std::nullopt},
                                 {top, REVERSED, VELpar_pos(1.0, kPi), std::nullopt},
                                 {seamDown, REVERSED, VELpar_pos(1.0, -kPi), std::nullopt}}});
}

class StitchCntl : public ::testing::Test, protected xtorv::test::EntityOwner {
protected:
  void TearDown() override { deleteOwned(); }
  // The sheet is handed to the owner, which deletes it in TearDown. Loose faces have to go through
  // here, or through own, to be freed, even when a test has no use for the body itself.
  BODY* body(const std::vector<FACE*>& faces) { return own(sheetOf(faces)); }
};

// Each row varies one ground for accepting or refusing a pair. The sliver and the seam belong
// together: both pairs lie on a single face, yet only the seam matches, so a common face cannot by
// itself be the reason to refuse.
TEST_F(StitchCntl, CoedgesMatchOnlyAlongTheSameCurveRunningTheOtherWay) {
  FACE* a = loosePolygon(square(0, 0, 1, 1));
  FACE* b = loosePolygon(square(1, 0, 2, 1));
  // The left side stands 0.001 away from a's right side: outside a tolerance of 1e-4, inside one
  // of 2e-3.
  FACE* moved = loosePolygon(square(1.001, 0, 2, 1));
  FACE* moon = halfMoon();
  // The height of 1e-5 is below the tolerance of 1e-4, so the ends of the two long sides are near
  // enough to pass and the refusal must come from something else.
  FACE* sliver = loosePolygon(square(0, 3, 1, 3 + 1e-5));
  FACE* band = bandWithOpenSeam();
  body({a, b, moved, moon, sliver, band});
  COEDGE* aRight = coedgeFrom(a, VELposition(1, 0, 0), VELposition(1, 1, 0));
  COEDGE* bLeft = coedgeFrom(b, VELposition(1, 1, 0), VELposition(1, 0, 0));
  COEDGE* aLeft = coedgeFrom(a, VELposition(0, 1, 0), VELposition(0, 0, 0));
  COEDGE* movedLeft = coedgeFrom(moved, VELposition(1.001, 1, 0), VELposition(1.001, 0, 0));
  // The arc runs up and bLeft runs down between the same ends, so ends and direction both agree.
  // Only the middle differs, by 0.5 at y = 0.5.
  COEDGE* moonArc = coedgeFrom(moon, VELposition(1, 0, 0), VELposition(1, 1, 0));
  COEDGE* sliverBottom = coedgeFrom(sliver, VELposition(0, 3, 0), VELposition(1, 3, 0));
  COEDGE* sliverTop = coedgeFrom(sliver, VELposition(1, 3 + 1e-5, 0), VELposition(0, 3 + 1e-5, 0));
  COEDGE* seamUp = coedgeFrom(band, VELposition(-1, 0, 0), VELposition(-1, 0, 1));
  COEDGE* seamDown = coedgeFrom(band, VELposition(-1, 0, 1), VELposition(-1, 0, 0));
  // A lookup that found nothing must stop the test here, before a null coedge reaches the matcher
  // through the table.
  ASSERT_TRUE(aRight && bLeft && aLeft && movedLeft && moonArc && sliverBottom && sliverTop && seamUp && seamDown);
  struct Case {
    const char* name;
    COEDGE* a;
    COEDGE* b;
    double tolerance;
    bool match;
  } cases[] = {
      {"SharedSide", aRight, bLeft, 1e-4, true},
      {"SameCoedge", aRight, aRight, 1e-4, false},
      {"EndsFartherThanTheTolerance", aRight, movedLeft, 1e-4, false},
      {"EndsWithinAGrownTolerance", aRight, movedLeft, 2e-3, true},
      {"SameEndsOtherCurve", bLeft, moonArc, 1e-4, false},
      {"SidesOfASliverOfOneFace", sliverBottom, sliverTop, 1e-4, false},
      {"TwoSidesOfASeam", seamUp, seamDown, 1e-4, true},
      {"RunningTheSameWay", aRight, aLeft, 1e-4, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(coedgesMatch(tag(c.a), tag(c.b), c.tolerance), c.match);
  }
}

TEST_F(StitchCntl, MergingMakesPartnersOnOneEdgeWithSharedVertices) {
  FACE* a = loosePolygon(square(0, 0, 1, 1));
  FACE* b = loosePolygon(square(1, 0, 2, 1));
  BODY* sheet = body({a, b});
  COEDGE* aRight = coedgeFrom(a, VELposition(1, 0, 0), VELposition(1, 1, 0));
  COEDGE* bLeft = coedgeFrom(b, VELposition(1, 1, 0), VELposition(1, 0, 0));
  // Counted after both faces are built, so the drop checked below comes from the merge alone. It
  // shows that the spare edge is deleted, not just unlinked from its coedge.
  const int livingEdges = live_entity_count("edge");
  ASSERT_TRUE(mergeCoedgeOntoEdge(aRight, bLeft, true));
  EXPECT_EQ(aRight->partner(), bLeft);
  EXPECT_EQ(bLeft->partner(), aRight);
  EXPECT_EQ(aRight->edge(), bLeft->edge());
  EXPECT_EQ(live_entity_count("edge"), livingEdges - 1);
  // Two loose squares have 8 edges, 8 vertices and 8 free coedges. Merging one side removes one
  // edge and two vertices and gives two coedges partners, which leaves 7, 6 and 6.
  EXPECT_EQ(distinctEdges({a, b}), 7);
  EXPECT_EQ(distinctVertices({a, b}), 6);
  EXPECT_EQ(freeCoedges({a, b}), 6);
  EXPECT_EQ(xtorv::test::describe(xtorv::test::checkBody(sheet)), "");
  xtorv::test::OcctBody occt(sheet);
  ASSERT_TRUE(occt.converted()) << occt.error();
  EXPECT_TRUE(occt.valid());
  EXPECT_NEAR(occt.area(), 2.0, 1e-9);
  // Once partners, merging again changes nothing.
  const EDGE* shared = aRight->edge();
  EXPECT_TRUE(mergeCoedgeOntoEdge(aRight, bLeft, true));
  EXPECT_EQ(aRight->edge(), shared);
  EXPECT_EQ(ringSize(aRight), 2);
}

TEST_F(StitchCntl, AVertexTheFacesShareAlreadyKeepsOneReference) {
  // The faces share the vertex at (1, 0) before their common side is merged.
  VERTEX* corner = TopologyBuilder::vertex(VELposition(1, 0, 0));
  // Every call makes a new edge, so the faces share the corner vertex but no edge. At (1, 1) they
  // have separate vertices, a2 and b3, so one merge meets both an end that is already shared and
  // an end that is not.
  auto side = [&](VERTEX* from, VERTEX* to) { return EdgeUse(TopologyBuilder::line(from, to)); };
  VERTEX* a0 = TopologyBuilder::vertex(VELposition(0, 0, 0));
  VERTEX* a2 = TopologyBuilder::vertex(VELposition(1, 1, 0));
  VERTEX* a3 = TopologyBuilder::vertex(VELposition(0, 1, 0));
  FACE* a = TopologyBuilder::face(new PLANE(VELposition(0, 0, 0), VELunit_vector(0, 0, 1)), FORWARD,
                                  {{side(a0, corner), side(corner, a2), side(a2, a3), side(a3, a0)}});
  VERTEX* b1 = TopologyBuilder::vertex(VELposition(2, 0, 0));
  VERTEX* b2 = TopologyBuilder::vertex(VELposition(2, 1, 0));
  VERTEX* b3 = TopologyBuilder::vertex(VELposition(1, 1, 0));
  FACE* b = TopologyBuilder::face(new PLANE(VELposition(0, 0, 0), VELunit_vector(0, 0, 1)), FORWARD,
                                  {{side(corner, b1), side(b1, b2), side(b2, b3), side(b3, corner)}});
  BODY* sheet = body({a, b});
  // One reference per fan of edges at the vertex: the two faces meet only there.
  corner->set_edge(coedgeFrom(a, VELposition(0, 0, 0), VELposition(1, 0, 0))->edge());
  // set_edge leaves a's reference and add_edge puts b's beside it. Both are needed before the
  // merge, because no partner link leads from one face's edges to the other's.
  corner->add_edge(coedgeFrom(b, VELposition(1, 0, 0), VELposition(2, 0, 0))->edge());
  ASSERT_EQ(corner->count_edges(), 2);
  ASSERT_TRUE(mergeCoedgeOntoEdge(coedgeFrom(a, VELposition(1, 0, 0), VELposition(1, 1, 0)),
                                  coedgeFrom(b, VELposition(1, 1, 0), VELposition(1, 0, 0)), true));
  // The merged side joins the two fans into one, so a second reference would be redundant. The one
  // expected to stay is b's bottom edge, from (1, 0) to (2, 0).
  ASSERT_EQ(corner->count_edges(), 1);
  EXPECT_EQ(corner->edge(0), coedgeFrom(b, VELposition(1, 0, 0), VELposition(2, 0, 0))->edge());
  EXPECT_EQ(xtorv::test::describe(xtorv::test::checkBody(sheet)), "");
}

// Each disc is bounded by one closed coedge whose start and end are the same vertex, so the merge
// must cope with both ends naming one vertex. The result is two discs of radius 1 back to back,
// with an area of 2 pi.
TEST_F(StitchCntl, AClosedCoedgeHasItsOneVertexMerged) {
  FACE* up = looseDisc(true);
  FACE* down = looseDisc(false);
  BODY* pillow = body({up, down});
  COEDGE* a = up->loop()->start();
  COEDGE* b = down->loop()->start();
  ASSERT_TRUE(coedgesMatch(tag(a), tag(b), 1e-4));
  ASSERT_TRUE(mergeCoedgeOntoEdge(a, b, true));
  EXPECT_EQ(distinctVertices({up, down}), 1);
  EXPECT_EQ(distinctEdges({up, down}), 1);
  EXPECT_EQ(xtorv::test::describe(xtorv::test::checkBody(pillow)), "");
  xtorv::test::OcctBody occt(pillow);
  ASSERT_TRUE(occt.converted()) << occt.error();
  EXPECT_TRUE(occt.valid());
  EXPECT_NEAR(occt.area(), 2 * kPi, 2 * kPi * 1e-6);
}

TEST_F(StitchCntl, TwoRingsMergedBecomeOneRingOfFour) {
  FACE* a = loosePolygon(square(0, 0, 1, 1));
  FACE* b = loosePolygon(square(1, 0, 2, 1));
  FACE* c = loosePolygon(square(0, 0, 1, 1), VELunit_vector(0, 0, 1));
  FACE* d = loosePolygon(square(1, 0, 2, 1), VELunit_vector(0, 0, 1));
  body({a, b, c, d});
  COEDGE* aRight = coedgeFrom(a, VELposition(1, 0, 0), VELposition(1, 1, 0));
  COEDGE* bLeft = coedgeFrom(b, VELposition(1, 1, 0), VELposition(1, 0, 0));
  COEDGE* cRight = coedgeFrom(c, VELposition(1, 0, 0), VELposition(1, 1, 0));
  COEDGE* dLeft = coedgeFrom(d, VELposition(1, 1, 0), VELposition(1, 0, 0));
  ASSERT_TRUE(mergeCoedgeOntoEdge(aRight, bLeft, true));
  ASSERT_TRUE(mergeCoedgeOntoEdge(cRight, dLeft, true));
  // One coedge from each ring of two is passed, and the rings must be spliced into 2 + 2 = 4.
  // bLeft is not an argument here, so the loop below checks that it too was moved to the surviving
  // edge.
  ASSERT_TRUE(mergeCoedgeOntoEdge(aRight, dLeft, true));
  EXPECT_EQ(ringSize(aRight), 4);
  for (COEDGE* x : {aRight, bLeft, cRight, dLeft}) EXPECT_EQ(x->edge(), dLeft->edge());
}

TEST_F(StitchCntl, ASharedParameterCurveIsCopiedBeforeItIsRefitted) {
  FACE* a = loosePolygon(square(0, 0, 1, 1));
  FACE* b = loosePolygon(square(1, 0, 3, 1));
  FACE* other = loosePolygon(square(0, 0, 1, 1));
  body({a, b, other});
  COEDGE* aRight = coedgeFrom(a, VELposition(1, 0, 0), VELposition(1, 1, 0));
  COEDGE* bLeft = coedgeFrom(b, VELposition(1, 1, 0), VELposition(1, 0, 0));
  COEDGE* otherRight = coedgeFrom(other, VELposition(1, 0, 0), VELposition(1, 1, 0));
  PCURVE* shared = aRight->geometry();
  // From here two coedges use one parameter curve. Refitting it in place for aRight would also
  // change it under otherRight, whose edge has not moved.
  otherRight->set_geometry(shared);
  const VELinterval before = shared->equation().param_range();
  // b's side runs over [0, 1] as a's does, but reversed: the refit maps a's range onto b's.
  bLeft->edge()->set_sense(REVERSED);
  // Reversing an edge negates its parameter, so the side that ran over [0, 1] now runs over [-1,
  // 0].
  const VELinterval bRange(-1.0, 0.0);
  bLeft->edge()->set_param_range(&bRange);
  refitPCurveToEdge(shared, aRight, bLeft, false);
  EXPECT_NE(aRight->geometry(), shared);
  // otherRight must keep the original object with its original range, while aRight gets a curve of
  // its own.
  EXPECT_EQ(otherRight->geometry(), shared);
  EXPECT_EQ(shared->equation().param_range(), before);
}

TEST_F(StitchCntl, AZeroLengthOldRangeLeavesTheParameterCurveAndReports) {
  FACE* a = loosePolygon(square(0, 0, 1, 1));
  FACE* b = loosePolygon(square(1, 0, 2, 1));
  body({a, b});
  COEDGE* aRight = coedgeFrom(a, VELposition(1, 0, 0), VELposition(1, 1, 0));
  COEDGE* bLeft = coedgeFrom(b, VELposition(1, 1, 0), VELposition(1, 0, 0));
  // Mapping the old range onto the new one needs the old length as a divisor, and here it is 0.5 -
  // 0.5 = 0. The curve must stay as it was and one error must be reported.
  const VELinterval point(0.5, 0.5);
  aRight->edge()->set_param_range(&point);
  const VELinterval before = aRight->geometry()->equation().param_range();
  // The count is a running total, so the test compares the difference and not an absolute number.
  const int reports = Gk_ErrMgr::reportCount();
  refitPCurveToEdge(aRight->geometry(), aRight, bLeft, true);
  EXPECT_EQ(aRight->geometry()->equation().param_range(), before);
  EXPECT_EQ(Gk_ErrMgr::reportCount(), reports + 1);
}

// The unit square standing up from the side x = 1 of looseSplineSquare(0, 0, 1, 1), facing -x: the
// two faces meet at a right angle, so that the rebuilt curve can run along both surfaces.
FACE* standingSplineSquare() {
  // The first side runs from (1, 1, 0) to (1, 0, 0), against the right side of the flat square, so
  // the two coedges can become partners.
  const VELposition corners[4] = {{1, 1, 0}, {1, 0, 0}, {1, 0, 1}, {1, 1, 1}};
  return looseSplineQuad(corners);
}

// The options and the failure hook are global state that outlives a test, so they are reset around
// each one.
class StitchCntlIntcurve : public StitchCntl {
protected:
  void SetUp() override { Tv_OptionDoc::Reset(); }
  void TearDown() override {
    // Cleared here as well as in the test, because a failed ASSERT leaves the test early. It comes
    // before the bodies are deleted, so an armed failure cannot strike during the clean-up.
    test_hook_clear_failures();
    Tv_OptionDoc::Reset();
    StitchCntl::TearDown();
  }
  // A flat spline square and the one standing up from its side x = 1, in one sheet, with the two
  // coedges of that side; intcurves are made.
  BODY* fold(COEDGE*& aRight, COEDGE*& bLeft) {
    // The option must be set before the merge, which is where the curve is rebuilt; the tests call
    // fold first for that reason.
    Tv_OptionDoc::Set("CreateIntCurve", QIROValue(true));
    FACE* a = looseSplineSquare(0, 0, 1, 1);
    FACE* b = standingSplineSquare();
    BODY* sheet = body({a, b});
    aRight = coedgeFrom(a, VELposition(1, 0, 0), VELposition(1, 1, 0));
    bLeft = coedgeFrom(b, VELposition(1, 1, 0), VELposition(1, 0, 0));
    return sheet;
  }
};

TEST_F(StitchCntlIntcurve, AMergedSplineEdgeCarriesBothFaces) {
  COEDGE* aRight = nullptr;
  COEDGE* bLeft = nullptr;
  BODY* sheet = fold(aRight, bLeft);
  ASSERT_TRUE(mergeCoedgeOntoEdge(aRight, bLeft, true));
  const curve& merged = aRight->edge()->geometry()->equation();
  // The type must be certain before the static_cast below, so a mismatch ends the test here.
  ASSERT_EQ(merged.type(), intcurve_type_number);
  const intcurve& ic = static_cast<const intcurve&>(merged);
  EXPECT_NE(ic.surf1(), nullptr);
  EXPECT_NE(ic.surf2(), nullptr);
  EXPECT_EQ(xtorv::test::describe(xtorv::test::checkBody(sheet)), "");
  xtorv::test::OcctBody occt(sheet);
  ASSERT_TRUE(occt.converted()) << occt.error();
  EXPECT_TRUE(occt.valid());
  EXPECT_NEAR(occt.area(), 2.0, 1e-9);
}

TEST_F(StitchCntlIntcurve, AKernelFailureInTheRebuildKeepsTheOldCurveAndFreesNothingTwice) {
  COEDGE* aRight = nullptr;
  COEDGE* bLeft = nullptr;
  BODY* sheet = fold(aRight, bLeft);
  // Taken before the merge from b's edge, the one aRight moves onto. The check afterwards compares
  // pointers, so an equal but newly built curve would not pass.
  const CURVE* old = bLeft->edge()->geometry();
  // The first API block entered from now on fails. The merge must still succeed, because the
  // topology does not depend on the rebuilt curve.
  test_hook_fail_nth_api_block(1, veltorv::error_number(veltorv::ApiError::Failed));
  ASSERT_TRUE(mergeCoedgeOntoEdge(aRight, bLeft, true));
  // Disarmed before the body is checked, so that a hook still armed cannot disturb the checks.
  test_hook_clear_failures();
  EXPECT_EQ(aRight->edge()->geometry(), old);
  EXPECT_EQ(xtorv::test::describe(xtorv::test::checkBody(sheet)), "");
}

}  // namespace
