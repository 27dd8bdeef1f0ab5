// The coedge tag's parameter range, its parameter curve as a kernel tag and as a framework curve,
// and the repairs of that curve (simplification, hull tightening), against closed forms.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "geom/tv_pcurve.h"
#include "qirobase/Gk_ErrMgr.h"
#include "qirogeometry/Gk_Domain.h"
#include "qirogeometry/QIROCurve2D.h"
#include "qirogeometry/QIROStreamFormatter.h"
#include "support/kernel/BodyFixtures.h"
#include "support/kernel/TopologyBuilder.h"
#include "tplgy/tv_coedgetag.h"
#include "tplgy/tv_pcurvetag.h"
#include "veltorv/BODY.h"
#include "veltorv/COEDGE.h"
#include "veltorv/CONE.h"
#include "veltorv/CURVE.h"
#include "veltorv/EDGE.h"
#include "veltorv/ELLIPSE.h"
#include "veltorv/FACE.h"
#include "veltorv/LOOP.h"
#include "veltorv/LUMP.h"
#include "veltorv/PCURVE.h"
#include "veltorv/SHELL.h"
#include "veltorv/STRAIGHT.h"
#include "veltorv/SURFACE.h"
#include "veltorv/TCOEDGE.h"
#include "veltorv/TEDGE.h"
#include "veltorv/VELtolerance.h"
#include "veltorv/VERTEX.h"
#include "veltorv/WIRE.h"
#include "veltorv/ENTITY_LIST.h"
#include "veltorv/api_entity.h"
#include "veltorv/api_tedge.h"
#include "veltorv/api_topology.h"
#include "veltorv/api_test_hooks.h"
#include "veltorv/bs2_curve.h"
#include "veltorv/ellipse.h"
#include "veltorv/entity_registry.h"
#include "veltorv/error_system.h"
#include "veltorv/pcurve.h"
#include "veltorv/plane.h"
#include "veltorv/straight.h"
#include "xtorv2k/tplgy/tplgy_test_kit.h"

namespace {

using namespace xtorv2k::test;
using namespace xtorv::test;

// Checks the coedge tag on small kernel bodies and on coedges built by hand, comparing its answers
// with values worked out from the geometry. The queries come first, the domain and the parameter
// curve, then the calls that replace that curve by a simpler one or one with a tighter hull. A tag
// is a view of the kernel coedge, so what a repair did is read back from the coedge's geometry.
// Apart from the dump test, the tests count live entities before building and again after
// deleting, so each must free what it made. Faces are picked by their place in the shell's list,
// and the index must lie within it.
FACE* faceAt(BODY* body, int index) {
  FACE* f = body->lump()->shell()->face();
  for (int i = 0; i < index; ++i) f = f->next();
  return f;
}

// The body needs a face with a loop in its first shell; the tests reach the other coedges of that
// loop through next().
COEDGE* firstCoedge(BODY* body) { return faceAt(body, 0)->loop()->start(); }

void expectDomain(const Gk_Domain& d, int endCondition, double low, double high) {
  EXPECT_EQ(d.endCondition(), endCondition);
  // Equal to within four units in the last place, with -0.0 equal to 0.0. That matters where a
  // range ending at 0.0 is negated.
  EXPECT_DOUBLE_EQ(d.low(), low);
  EXPECT_DOUBLE_EQ(d.high(), high);
}

// ---- domain ------------------------------------------------------------------------------------

TEST(Tv_CoedgeTag, DomainIsTheEdgeDomainNegatedForAReversedCoedge) {
  const int liveBefore = live_entity_count();
  struct DomainCase {
    const char* name;
    REVBIT edgeSense;
    double edgeLow, edgeHigh;  // range along the edge
    REVBIT coedgeSense;
    // Expected domain. A reversed coedge swaps and negates the ends of the edge's range, so 1 to 3
    // becomes -3 to -1 and -1 to 0 becomes 0 to 1. The edge's own sense has no further part in it,
    // since the range is already given along the edge.
    double low, high;
  };
  const DomainCase cases[] = {{"ForwardOnForward", FORWARD, 1.0, 3.0, FORWARD, 1.0, 3.0},
                              {"ReversedOnForward", FORWARD, 1.0, 3.0, REVERSED, -3.0, -1.0},
                              {"ReversedOnReversed", REVERSED, -1.0, 0.0, REVERSED, 0.0, 1.0}};
  for (const DomainCase& c : cases) {
    SCOPED_TRACE(c.name);
    const VELinterval range(c.edgeLow, c.edgeHigh);
    EDGE* edge = TopologyBuilder::edge(TopologyBuilder::vertex(VELposition(0, 0, 0)),
                                       TopologyBuilder::vertex(VELposition(1, 0, 0)),
                                       new STRAIGHT(straight(VELposition(0, 0, 0), VELunit_vector(1, 0, 0))),
                                       c.edgeSense, &range);
    COEDGE* coedge = new COEDGE(edge, c.coedgeSense, nullptr, nullptr);
    expectDomain(tag<Tv_CoedgeTag>(coedge)->getDomain(), Gk_Domain::Bounded, c.low, c.high);
    // Losing the coedge has to take the edge, its vertices and its line along, or the count at the
    // end would be too high.
    coedge->lose();
  }
  EXPECT_EQ(live_entity_count(), liveBefore);
}

// ---- parameter curve ---------------------------------------------------------------------------

// Every edge of a solid made tolerant: each tolerant coedge keeps its parameter curve, and its
// domain and framework curve lead from its start vertex to its end vertex on the face's surface.
TEST(Tv_CoedgeTag, TolerantCoedgesOfSolidsGiveTheirParameterCurveOverTheEdgeDomain) {
  const int liveBefore = live_entity_count();
  struct SolidCase {
    const char* name;
    BODY* (*make)();
    int coedges;
  };
  // The block's 24 are its twelve edges with one coedge on each of the two faces that meet there.
  const SolidCase solids[] = {{"UnitBlock", makeUnitBlock, 24}, {"FullCylinder", makeFullCylinder, 6}};
  for (const SolidCase& solid : solids) {
    SCOPED_TRACE(solid.name);
    BODY* body = solid.make();
    ENTITY_LIST edges;
    // The edges are gathered before any is replaced, so the replacing does not disturb a walk over
    // the topology.
    api_get_edges(body, edges);
    for (ENTITY* e : entries(edges)) {
      TEDGE* tolerant = nullptr;
      ASSERT_TRUE(api_replace_edge_with_tedge(static_cast<EDGE*>(e), tolerant).ok());
    }
    int seen = 0;
    for (FACE* f = faceAt(body, 0); f != nullptr; f = f->next()) {
      const surface& sf = f->geometry()->equation();
      for (LOOP* loop = f->loop(); loop != nullptr; loop = loop->next()) {
        COEDGE* c = loop->start();
        // The loop is closed, so the test against its start comes after the body; placed before
        // it, it would stop at the first coedge. A null next ends an open loop.
        do {
          ++seen;
          ASSERT_TRUE(is_TCOEDGE(c));
          const Tv_CoedgeTag* coedge = tag<Tv_CoedgeTag>(c);
          const VELinterval edgeRange = c->edge()->param_range();
          const bool forward = c->sense() == FORWARD;
          const Gk_Domain d = coedge->getDomain();
          // A range of 1 to 3 is expected as it is for a forward coedge and as -3 to -1 for a
          // reversed one.
          expectDomain(d, Gk_Domain::Bounded, forward ? edgeRange.start_pt() : -edgeRange.end_pt(),
                       forward ? edgeRange.end_pt() : -edgeRange.start_pt());
          // The tolerant coedge's own range agrees with it.
          EXPECT_DOUBLE_EQ(c->param_range().start_pt(), d.low());
          EXPECT_DOUBLE_EQ(c->param_range().end_pt(), d.high());
          ASSERT_NE(c->geometry(), nullptr);
          EXPECT_EQ(coedge->getPCurve(), tag<Tv_PCurveTag>(c->geometry()));
          const QIROCurve2DHandle wrapped = coedge->wrappedPCurve();
          const QIROCurve2DHandle plain = coedge->GetPCurve();
          ASSERT_TRUE(wrapped.IsValid());
          ASSERT_TRUE(plain.IsValid());
          // Both framework curves are followed from parameter to surface parameters to a point in
          // space. The low end must land on the coedge's start vertex even when the coedge is
          // reversed, because the negated domain runs with the coedge and not with the edge.
          for (const QIROCurve2DHandle* h : {&wrapped, &plain}) {
            const QIROPoint2D uvStart = (*h)->eval(d.low(), nullptr);
            const QIROPoint2D uvEnd = (*h)->eval(d.high(), nullptr);
            const VELposition atStart = sf.eval_position(VELpar_pos(uvStart[0], uvStart[1]));
            const VELposition atEnd = sf.eval_position(VELpar_pos(uvEnd[0], uvEnd[1]));
            EXPECT_LT((atStart - c->start()->position()).len(), 1e-6);
            EXPECT_LT((atEnd - c->end()->position()).len(), 1e-6);
          }
          c = c->next();
        } while (c != nullptr && c != loop->start());
      }
    }
    // Guards against a walk that skipped faces or loops and so checked too little.
    EXPECT_EQ(seen, solid.coedges);
    api_del_entity(body);
  }
  EXPECT_EQ(live_entity_count(), liveBefore);
}

TEST(Tv_CoedgeTag, ParameterCurveIsHandedOutOnlyOnFacesWithAnExactSurface) {
  const int liveBefore = live_entity_count();
  BODY* sheet = makeSquareSheet();
  COEDGE* onPlane = firstCoedge(sheet);
  COEDGE* withoutPcurve = onPlane->next();
  // Only this coedge loses its curve; the first one on the same face keeps its own and serves as
  // the positive case.
  withoutPcurve->set_geometry(nullptr);

  BODY* bare = makeSquareSheet();
  faceAt(bare, 0)->set_geometry(nullptr);

  // The same square on an elliptical cylinder, which the framework gets only as an
  // approximation, and on a circular one, which it gets exactly.
  BODY* elliptical = makeSquareSheet();
  // This cone and the circular one below differ in a single argument, 0.5 against 1.0. The
  // parameter curves left on both sheets were made for the plane, which does no harm as they are
  // never evaluated here.
  faceAt(elliptical, 0)->set_geometry(
      new CONE(cone(VELposition(0, 0, 0), VELunit_vector(0, 0, 1), VELvector(1, 0, 0), 0.5, 0.0, 1.0, 1.0)));
  BODY* circular = makeSquareSheet();
  faceAt(circular, 0)->set_geometry(
      new CONE(cone(VELposition(0, 0, 0), VELunit_vector(0, 0, 1), VELvector(1, 0, 0), 1.0, 0.0, 1.0, 1.0)));

  // A wire's coedge has no face, whatever it holds.
  BODY* wire = makeLineWire();
  COEDGE* wireCoedge = wire->lump()->shell()->wire()->coedge();
  // The wire coedge gets a real parameter curve, so that the absent face alone can be the reason
  // for handing out nothing.
  wireCoedge->set_geometry(new PCURVE(onPlane->geometry()->equation()));

  struct PcurveCase {
    const char* name;
    COEDGE* coedge;
    bool handedOut;
  };
  const PcurveCase cases[] = {{"OnAPlane", onPlane, true},
                              {"WithoutParameterCurve", withoutPcurve, false},
                              {"FaceWithoutSurface", firstCoedge(bare), false},
                              {"ApproximatedSurface", firstCoedge(elliptical), false},
                              {"CircularCylinder", firstCoedge(circular), true},
                              {"WireCoedge", wireCoedge, false}};
  for (const PcurveCase& c : cases) {
    SCOPED_TRACE(c.name);
    const Tv_CoedgeTag* coedge = tag<Tv_CoedgeTag>(c.coedge);
    // The kernel tag and both framework curves must agree: either all three are there or none is.
    EXPECT_EQ(coedge->getPCurve(), c.handedOut ? tag<Tv_PCurveTag>(c.coedge->geometry()) : nullptr);
    EXPECT_EQ(coedge->wrappedPCurve().IsValid(), c.handedOut);
    EXPECT_EQ(coedge->GetPCurve().IsValid(), c.handedOut);
  }
  for (BODY* b : {sheet, bare, elliptical, circular, wire}) api_del_entity(b);
  EXPECT_EQ(live_entity_count(), liveBefore);
}

// The framework curve runs with the coedge: over its domain, at t where the parameter curve is at
// t, for forward and reversed coedges alike.
TEST(Tv_CoedgeTag, FrameworkParameterCurveRunsOverTheCoedgeDomain) {
  const int liveBefore = live_entity_count();
  BODY* band = makeCylinderBand();
  std::vector<COEDGE*> coedges;
  for (COEDGE* c = firstCoedge(band);; c = c->next()) {
    coedges.push_back(c);
    // Tested after the coedge is stored, so the last one before the start is still taken.
    if (c->next() == firstCoedge(band)) break;
  }
  ASSERT_EQ(coedges.size(), 4u);
  for (COEDGE* c : coedges) {
    SCOPED_TRACE(c->sense() == FORWARD ? "forward" : "reversed");
    PCURVE* pc = c->geometry();
    // Each framework curve holds one use of the kernel curve: two handles raise the count by 2,
    // and it must fall back once the inner scope lets them go.
    const int usesBefore = pc->use_count();
    {
      const QIROCurve2DHandle wrapped = tag<Tv_CoedgeTag>(c)->wrappedPCurve();
      const QIROCurve2DHandle same = tag<Tv_CoedgeTag>(c)->GetPCurve();
      ASSERT_TRUE(wrapped.IsValid());
      ASSERT_TRUE(same.IsValid());
      EXPECT_EQ(pc->use_count(), usesBefore + 2);
      // The handle wraps a base curve together with a parameter map. The base must refer to the
      // coedge's own kernel curve and not to a copy.
      const Tv_BasePCurve* base = dynamic_cast<const Tv_BasePCurve*>(wrapped->getBase().Get());
      ASSERT_NE(base, nullptr);
      EXPECT_EQ(base->getTag(), tag<Tv_PCurveTag>(pc));
      const VELinterval range = c->param_range();
      expectDomain(base->wrappedDomain(), Gk_Domain::Bounded, range.start_pt(), range.end_pt());
      // Scale 1 and offset 0 leave the parameter as it is, so t on the framework curve is t on the
      // kernel curve.
      EXPECT_DOUBLE_EQ(wrapped->getMap().scale(), 1.0);
      EXPECT_DOUBLE_EQ(wrapped->getMap().offset(), 0.0);
      // Both ends and one point off the middle; a curve run backwards would agree at the middle
      // parameter but not at these.
      for (double f : {0.0, 0.4, 1.0}) {
        const double t = range.interpolate(f);
        const VELpar_pos expected = pc->equation().eval_position(t);
        EXPECT_NEAR(wrapped->eval(t, nullptr)[0], expected.u, 1e-12);
        EXPECT_NEAR(wrapped->eval(t, nullptr)[1], expected.v, 1e-12);
      }
    }
    EXPECT_EQ(pc->use_count(), usesBefore);
  }
  api_del_entity(band);
  EXPECT_EQ(live_entity_count(), liveBefore);
}

// ---- simplification ----------------------------------------------------------------------------

// The coedge's parameter curve replaced by a cubic over the same ends and range, straight and at
// constant speed when bulge is 0.
void giveCubic(COEDGE* coedge, double bulge) {
  // A reference into the curve that is replaced at the end, so the range and both end points are
  // copied out before that.
  const pcurve& old = coedge->geometry()->equation();
  const VELinterval range = coedge->param_range();
  const VELpar_pos a = old.eval_position(range.start_pt());
  const VELpar_pos b = old.eval_position(range.end_pt());
  const double du = b.u - a.u, dv = b.v - a.v;
  // The inner points sit at the thirds of the chord, moved sideways by bulge times the chord's
  // length. From (0, 0) to (3, 0) with bulge 0.2 they are (1, 0.6) and (2, 0.6). With bulge 0 they
  // stay at the thirds, which gives the constant speed.
  const VELpar_pos pts[4] = {a, VELpar_pos(a.u + du / 3 - bulge * dv, a.v + dv / 3 + bulge * du),
                             VELpar_pos(a.u + 2 * du / 3 - bulge * dv, a.v + 2 * dv / 3 + bulge * du), b};
  const double t0 = range.start_pt(), t1 = range.end_pt();
  // Four equal knots at each end make the cubic start at a and end at b; four points of degree 3
  // need 4 + 3 + 1 = 8 knots.
  const double knots[8] = {t0, t0, t0, t0, t1, t1, t1, t1};
  coedge->set_geometry(
      new PCURVE(pcurve(bs2_curve_from_par_pos(3, 0, 0, 0, 4, pts, nullptr, 0.0, 8, knots, 0.0), 0.0, plane())));
}

TEST(Tv_CoedgeTag, SimplifyingIsTrueOnlyWhenTheCoedgeGotAnotherCurve) {
  const int liveBefore = live_entity_count();
  BODY* body = makeSquareSheet();
  COEDGE* straightCubic = firstCoedge(body);
  COEDGE* curvedCubic = straightCubic->next();
  COEDGE* bare = curvedCubic->next();
  giveCubic(straightCubic, 0.0);
  giveCubic(curvedCubic, 0.2);
  bare->set_geometry(nullptr);

  Tv_CoedgeTag* straightTag = tag<Tv_CoedgeTag>(straightCubic);
  // A failing kernel call changes nothing and answers false.
  const PCURVE* cubicCurve = straightCubic->geometry();
  // Cleared again right after the call, so that the calls below reach the kernel.
  test_hook_fail_api_function("api_simplify_pcurve", veltorv::error_number(veltorv::ApiError::Failed));
  EXPECT_FALSE(straightTag->simplifyPCurve(VELresabs));
  test_hook_clear_failures();
  // Pointers are compared, not shapes: the coedge must still hold the very same entity.
  EXPECT_EQ(straightCubic->geometry(), cubicCurve);
  // A tolerance the kernel refuses.
  EXPECT_FALSE(straightTag->simplifyPCurve(0.0));
  EXPECT_EQ(straightCubic->geometry(), cubicCurve);

  EXPECT_TRUE(straightTag->simplifyPCurve(VELresabs));
  EXPECT_NE(straightCubic->geometry(), cubicCurve);
  // The cubic with bulge 0 is a straight line at constant speed, so degree 1 describes it fully.
  EXPECT_EQ(bs2_curve_degree(straightCubic->geometry()->equation().cur()), 1);
  // Already as simple as it gets.
  EXPECT_FALSE(straightTag->simplifyPCurve(VELresabs));
  // With bulge 0.2 the middle of the curve lies 0.15 chord lengths off the chord (6/8 of 0.2), so
  // no straight line can replace it. The bare coedge has nothing to simplify and answers false as
  // well.
  EXPECT_FALSE(tag<Tv_CoedgeTag>(curvedCubic)->simplifyPCurve(VELresabs));
  EXPECT_FALSE(tag<Tv_CoedgeTag>(bare)->simplifyPCurve(VELresabs));
  api_del_entity(body);
  EXPECT_EQ(live_entity_count(), liveBefore);
}

// ---- hull repair -------------------------------------------------------------------------------

// The parameter curve's control points mapped onto the surface.
std::vector<VELposition> hullOnSurface(const pcurve& pc, const surface& sf) {
  int dim = 0, degree = 0, rational = 0, numPoles = 0, numKnots = 0;
  VELpar_pos* poles = nullptr;
  double* weights = nullptr;
  double* knots = nullptr;
  // The arrays are allocated by this call and belong to the caller, hence the deletes below.
  bs2_curve_to_array(pc.cur(), dim, degree, rational, numPoles, poles, weights, numKnots, knots);
  std::vector<VELposition> points;
  for (int i = 0; i < numPoles; ++i) {
    // The parameter curve's offset is kept apart from its B-spline, so it is added to each control
    // point before the surface is evaluated.
    points.push_back(sf.eval_position(VELpar_pos(poles[i].u + pc.offset().du, poles[i].v + pc.offset().dv)));
  }
  delete[] poles;
  // Deleting a null array is harmless, which covers a curve that gave no weights.
  delete[] weights;
  delete[] knots;
  return points;
}

// How far the worst control point lies from the circle of the radius about the z axis at height z.
double worstOffCircle(const std::vector<VELposition>& points, double radius, double z) {
  double worst = 0.0;
  // Joins the radial error and the height error into one distance. For radius 1 and height 0 the
  // point (1, 0.5523, 0) lies 1.1424 from the axis and so 0.1424 off the circle.
  for (const VELposition& p : points) worst = std::max(worst, std::hypot(std::hypot(p.x(), p.y()) - radius, p.z() - z));
  return worst;
}

void expectSameImage(const pcurve& now, const pcurve& before) {
  // The range comes from the curve before the repair, and both curves are read at the same t. A
  // repair that kept the shape but changed the speed along it would fail too. The 17 samples
  // include both ends.
  const VELinterval range = before.param_range();
  for (int i = 0; i <= 16; ++i) {
    const double t = range.interpolate(i / 16.0);
    const VELpar_pos a = now.eval_position(t);
    const VELpar_pos b = before.eval_position(t);
    EXPECT_NEAR(a.u, b.u, 1e-12);
    EXPECT_NEAR(a.v, b.v, 1e-12);
  }
}

// The caps of the full cylinder: the bottom cap's coedge runs against its circle, the top cap's
// with it.
TEST(Tv_CoedgeTag, HullRepairBringsTheCapCurvesHullOntoTheCircle) {
  const int liveBefore = live_entity_count();
  struct CapCase {
    const char* name;
    int face;
    double z;
    REVBIT sense;
  };
  // The face numbers and senses rest on how the fixture builds the cylinder; the sense is asserted
  // below, so a changed fixture shows up there.
  const CapCase cases[] = {{"BottomAgainstItsEdge", 1, 0.0, REVERSED}, {"TopWithItsEdge", 2, 2.0, FORWARD}};
  for (const CapCase& c : cases) {
    SCOPED_TRACE(c.name);
    BODY* body = makeFullCylinder();
    FACE* cap = faceAt(body, c.face);
    COEDGE* coedge = cap->loop()->start();
    ASSERT_EQ(coedge->sense(), c.sense);
    const surface& sf = cap->geometry()->equation();
    // A copy, not a reference: the repair changes the coedge's curve, and the old one is still
    // needed for the comparison.
    const pcurve before = coedge->geometry()->equation();
    // Without this check the test would also pass on a curve whose hull was already tight enough.
    ASSERT_GT(worstOffCircle(hullOnSurface(before, sf), 1.0, c.z), VELresfit) << "a hull that needs the repair";
    tag<Tv_CoedgeTag>(coedge)->fixHullDistance();
    // Fetched afresh, since the repair may have put another curve entity on the coedge.
    const pcurve& now = coedge->geometry()->equation();
    EXPECT_LE(worstOffCircle(hullOnSurface(now, sf), 1.0, c.z), VELresfit);
    // The hull has to come closer through more control points alone, with the curve itself left
    // where it was.
    expectSameImage(now, before);
    api_del_entity(body);
  }
  EXPECT_EQ(live_entity_count(), liveBefore);
}

// The usual cubic quarter of the unit circle in the xy plane, from (1, 0) to (0, 1) over [0, 1].
PCURVE* quarterCircle() {
  // About 0.5523, the value that puts the cubic's middle on the circle: (4 + 3k) / 8 = 0.7071 in
  // both coordinates. The inner control points still lie about 0.142 outside, which gives the
  // repair something to do.
  const double k = 4.0 * (std::sqrt(2.0) - 1.0) / 3.0;
  const VELpar_pos pts[4] = {VELpar_pos(1, 0), VELpar_pos(1, k), VELpar_pos(k, 1), VELpar_pos(0, 1)};
  const double knots[8] = {0, 0, 0, 0, 1, 1, 1, 1};
  return new PCURVE(pcurve(bs2_curve_from_par_pos(3, 0, 0, 0, 4, pts, nullptr, 0.0, 8, knots, 0.0), 0.0, plane()));
}

TEST(Tv_CoedgeTag, HullRepairOfATolerantCoedgeFollowsItsOwnCurveOnly) {
  const int liveBefore = live_entity_count();
  for (const bool ownCurve : {true, false}) {
    SCOPED_TRACE(ownCurve ? "own curve" : "no own curve");
    // The edge is the chord; the tolerant coedge's own curve, when it has one, the unit circle.
    EDGE* chord = TopologyBuilder::line(TopologyBuilder::vertex(VELposition(1, 0, 0)),
                                        TopologyBuilder::vertex(VELposition(0, 1, 0)));
    // A tolerant coedge can carry a 3D curve of its own beside the edge's, so the two can be made
    // to differ on purpose: a straight chord on the edge and an arc on the coedge.
    TCOEDGE* tc = new TCOEDGE(chord, FORWARD, nullptr, nullptr);
    tc->set_geometry(quarterCircle());
    if (ownCurve) tc->set_3D_curve(new ELLIPSE(ellipse()));
    const pcurve before = tc->geometry()->equation();
    tag<Tv_CoedgeTag>(tc)->fixHullDistance();
    const pcurve& now = tc->geometry()->equation();
    if (ownCurve) {
      // More than the four control points it began with, as only added points can bring the hull
      // in while the curve stays the same.
      EXPECT_GT(bs2_curve_num_ctrlpts(now.cur()), 4);
      EXPECT_LE(worstOffCircle(hullOnSurface(now, plane()), 1.0, 0.0), VELresfit);
    } else {
      // Still the four original points: the edge's chord was not taken in place of the curve the
      // coedge lacks.
      EXPECT_EQ(bs2_curve_num_ctrlpts(now.cur()), 4);
    }
    expectSameImage(now, before);
    tc->lose();
  }
  EXPECT_EQ(live_entity_count(), liveBefore);
}

TEST(Tv_CoedgeTag, HullRepairDoesNothingWithoutAParameterCurveOrA3DCurve) {
  const int liveBefore = live_entity_count();
  // The cone's apex loop: a parameter curve on an edge without curve.
  BODY* coneBody = makeCone(true);
  // The apex is the second loop of the cone's first face.
  COEDGE* apex = faceAt(coneBody, 0)->loop()->next()->start();
  // The number of control points serves as the sign of a repair, which would have to add some; an
  // equal count afterwards means the curve was left alone.
  const int poles = bs2_curve_num_ctrlpts(apex->geometry()->equation().cur());
  tag<Tv_CoedgeTag>(apex)->fixHullDistance();
  EXPECT_EQ(bs2_curve_num_ctrlpts(apex->geometry()->equation().cur()), poles);
  // A coedge without parameter curve.
  BODY* sheet = makeSquareSheet();
  COEDGE* bare = firstCoedge(sheet);
  bare->set_geometry(nullptr);
  tag<Tv_CoedgeTag>(bare)->fixHullDistance();
  // The call must neither fail on the absent curve nor make one up.
  EXPECT_EQ(bare->geometry(), nullptr);
  api_del_entity(coneBody);
  api_del_entity(sheet);
  EXPECT_EQ(live_entity_count(), liveBefore);
}

TEST(Tv_CoedgeTag, DumpIsReportedAndWritesNothing) {
  BODY* body = makeSquareSheet();
  std::vector<std::string> reports;
  // The handler is global and writes into a local vector, so the previous one is put back as soon
  // as the dump is done.
  const Gk_ErrMgr::Handler previous = Gk_ErrMgr::setHandler([&](const Gk_ErrMgr::Report& r) {
    if (r.kind == Gk_ErrMgr::Report::Kind::Assertion) reports.push_back(r.file + ":" + std::to_string(r.line));
  });
  QIROStreamFormatter formatter;
  tag<Tv_CoedgeTag>(firstCoedge(body))->dump(formatter);
  Gk_ErrMgr::setHandler(previous);
  // File and line are joined into one string, and the whole list is compared. A second assertion,
  // or one raised elsewhere, fails the test just as a missing one does.
  EXPECT_EQ(reports, std::vector<std::string>{"tv_coedgetag:90"});
  EXPECT_TRUE(formatter.text().empty());
  api_del_entity(body);
}

}  // namespace
