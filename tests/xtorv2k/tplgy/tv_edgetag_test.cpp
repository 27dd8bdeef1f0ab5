// The edge tag's geometry: domains of forward, reversed and curveless edges, the distance of
// points from the curve, the curve as a framework curve with and without the edge's sense, and
// the coedge ring.
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "geom/tv_curve.h"
#include "qirogeometry/Gk_Domain.h"
#include "qirogeometry/QIROCurve3D.h"
#include "qirogeometry/QIROStreamFormatter.h"
#include "support/kernel/BodyFixtures.h"
#include "support/kernel/TopologyBuilder.h"
#include "tplgy/tv_coedgetag.h"
#include "tplgy/tv_curvetag.h"
#include "tplgy/tv_edgetag.h"
#include "veltorv/BODY.h"
#include "veltorv/COEDGE.h"
#include "veltorv/CURVE.h"
#include "veltorv/DEGENERATE.h"
#include "veltorv/EDGE.h"
#include "veltorv/ELLIPSE.h"
#include "veltorv/FACE.h"
#include "veltorv/LOOP.h"
#include "veltorv/LUMP.h"
#include "veltorv/SHELL.h"
#include "veltorv/STRAIGHT.h"
#include "veltorv/TEDGE.h"
#include "veltorv/VELtolerance.h"
#include "veltorv/VERTEX.h"
#include "veltorv/WIRE.h"
#include "veltorv/api_entity.h"
#include "veltorv/api_tedge.h"
#include "veltorv/api_topology.h"
#include "veltorv/ENTITY_LIST.h"
#include "veltorv/api_test_hooks.h"
#include "veltorv/degenerate_curve.h"
#include "veltorv/ellipse.h"
#include "veltorv/entity_registry.h"
#include "veltorv/error_system.h"
#include "veltorv/straight.h"
#include "xtorv2k/geom/geom_test_kit.h"
#include "xtorv2k/tplgy/tplgy_test_kit.h"

namespace {

using namespace xtorv2k::test;
using namespace xtorv::test;

// The x axis, parameter = x.
CURVE* xAxis() { return new STRAIGHT(straight(VELposition(0, 0, 0), VELunit_vector(1, 0, 0))); }

// An edge over curve with the given sense and stored range (none when null); its vertices are
// placed where the range ends lie (at the origin without curve or range).
EDGE* edgeOver(CURVE* curve, REVBIT sense, const VELinterval* range) {
  VELposition a, b;
  if (curve != nullptr && range != nullptr) {
    a = curve->equation().eval_position(sense == FORWARD ? range->start_pt() : -range->start_pt());
    b = curve->equation().eval_position(sense == FORWARD ? range->end_pt() : -range->end_pt());
  }
  VERTEX* start = TopologyBuilder::vertex(a);
  VERTEX* end = curve == nullptr ? start : TopologyBuilder::vertex(b);
  return TopologyBuilder::edge(start, end, curve, sense, range);
}

// A loose edge goes when its last coedge goes; one that never had a coedge is lost directly.
void discard(EDGE* edge) { edge->lose(); }

void expectDomain(const Gk_Domain& d, int endCondition, double low, double high) {
  EXPECT_EQ(d.endCondition(), endCondition);
  EXPECT_DOUBLE_EQ(d.low(), low);
  EXPECT_DOUBLE_EQ(d.high(), high);
}

TEST(Tv_EdgeTag, DomainIsTheRangeAlongTheEdge) {
  const int liveBefore = live_entity_count();
  struct DomainCase {
    const char* name;
    bool withCurve;
    REVBIT sense;
    bool storeRange;
    double low, high;  // stored range, and the expected domain
    int endCondition;
  };
  const DomainCase cases[] = {
      {"Forward", true, FORWARD, true, 1.0, 3.0, Gk_Domain::Bounded},
      {"Reversed", true, REVERSED, true, -1.0, 0.0, Gk_Domain::Bounded},
      // The kernel's empty interval [1, 0] for an edge with neither curve nor range.
      {"NoCurveNoRange", false, FORWARD, false, 1.0, 0.0, Gk_Domain::Bounded},
  };
  for (const DomainCase& c : cases) {
    SCOPED_TRACE(c.name);
    const VELinterval range(c.low, c.high);
    EDGE* edge = edgeOver(c.withCurve ? xAxis() : nullptr, c.sense, c.storeRange ? &range : nullptr);
    expectDomain(tag<Tv_EdgeTag>(edge)->getDomain(), c.endCondition, c.low, c.high);
    discard(edge);
  }
  EXPECT_EQ(live_entity_count(), liveBefore);
}

TEST(Tv_EdgeTag, DomainFallsBackToTheUndeterminedIntervalWhenTheKernelFails) {
  const VELinterval range(1.0, 3.0);
  EDGE* edge = edgeOver(xAxis(), FORWARD, &range);
  test_hook_fail_nth_api_block(1, veltorv::error_number(veltorv::ApiError::Failed));
  const Gk_Domain d = tag<Tv_EdgeTag>(edge)->getDomain();
  test_hook_clear_failures();
  EXPECT_EQ(d.endCondition(), Gk_Domain::Unbounded);
  EXPECT_FALSE(d.isFinite());
  discard(edge);
}

TEST(Tv_EdgeTag, DistanceIsToTheFootOnTheWholeCurve) {
  const int liveBefore = live_entity_count();
  const VELinterval unit(0.0, 1.0);
  const VELinterval half(0.0, 3.14159265358979323846);
  EDGE* line = edgeOver(xAxis(), FORWARD, &unit);
  EDGE* circle = edgeOver(new ELLIPSE(ellipse(VELposition(0, 0, 0), VELunit_vector(0, 0, 1), VELvector(2, 0, 0))),
                          FORWARD, &half);
  EDGE* bare = edgeOver(nullptr, FORWARD, nullptr);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct DistanceCase {
    const char* name;
    EDGE* edge;
    QIROPoint3D p;
    double distance;
  };
  const DistanceCase cases[] = {
      {"AboveTheLine", line, QIROPoint3D(0.5, 3, 4), 5.0},
      // Past the edge's end: the foot is on the endless line, not at the end vertex.
      {"BeyondTheEdge", line, QIROPoint3D(10, 1, 0), 1.0},
      {"OnTheLine", line, QIROPoint3D(0.25, 0, 0), 0.0},
      {"OutsideTheCircle", circle, QIROPoint3D(3, 4, 0), 3.0},
      {"OnTheCircleOutsideTheEdge", circle, QIROPoint3D(0, -2, 0), 0.0},
      {"AboveTheCentre", circle, QIROPoint3D(0, 0, 1), std::sqrt(5.0)},
      {"NoCurve", bare, QIROPoint3D(7, 8, 9), 0.0},
  };
  for (const DistanceCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_NEAR(tag<Tv_EdgeTag>(c.edge)->getDistance(c.p), c.distance, 1e-9);
  }
  EXPECT_TRUE(std::isnan(tag<Tv_EdgeTag>(line)->getDistance(QIROPoint3D(nan, 0, 0))));
  EXPECT_EQ(tag<Tv_EdgeTag>(bare)->getDistance(QIROPoint3D(nan, 0, 0)), 0.0);
  discard(line);
  discard(circle);
  discard(bare);
  EXPECT_EQ(live_entity_count(), liveBefore);
}

TEST(Tv_EdgeTag, CurveIsTheEdgesGeometry) {
  const VELinterval unit(0.0, 1.0);
  CURVE* curve = xAxis();
  EDGE* edge = edgeOver(curve, FORWARD, &unit);
  EDGE* bare = edgeOver(nullptr, FORWARD, nullptr);
  EXPECT_EQ(tag<Tv_EdgeTag>(edge)->getCurve(), tag<Tv_CurveTag>(curve));
  EXPECT_EQ(tag<Tv_EdgeTag>(bare)->getCurve(), nullptr);
  discard(edge);
  discard(bare);
}

// wrappedCurve runs along the edge (its parameter is the edge's), GetCurve along the curve; both
// sit on a wrapper over the curve's own range of the edge.
TEST(Tv_EdgeTag, FrameworkCurvesCarryTheEdgeSenseOnlyWhenWrapped) {
  const int liveBefore = live_entity_count();
  struct WrapCase {
    const char* name;
    REVBIT sense;
    double low, high;  // the range along the edge
  };
  const WrapCase cases[] = {{"Forward", FORWARD, 0.0, 1.0}, {"Reversed", REVERSED, -1.0, 0.0}};
  for (const WrapCase& c : cases) {
    SCOPED_TRACE(c.name);
    const VELinterval range(c.low, c.high);
    CURVE* curve = xAxis();
    EDGE* edge = edgeOver(curve, c.sense, &range);
    const Tv_EdgeTag* edgeTag = tag<Tv_EdgeTag>(edge);
    const int usesBefore = curve->use_count();
    {
      const QIROCurve3DHandle wrapped = edgeTag->wrappedCurve();
      const QIROCurve3DHandle plain = edgeTag->GetCurve();
      ASSERT_TRUE(wrapped.IsValid());
      ASSERT_TRUE(plain.IsValid());
      // Each wrapper holds a use of the curve while it lives.
      EXPECT_EQ(curve->use_count(), usesBefore + 2);
      for (const QIROCurve3DHandle* h : {&wrapped, &plain}) {
        const Tv_BaseCurve* base = dynamic_cast<const Tv_BaseCurve*>((*h)->getBase().Get());
        ASSERT_NE(base, nullptr);
        EXPECT_EQ(base->getTag(), tag<Tv_CurveTag>(curve));
        expectDomain(base->getDomain(), Gk_Domain::Bounded, 0.0, 1.0);
      }
      const bool reversed = c.sense == REVERSED;
      EXPECT_DOUBLE_EQ(wrapped->getMap().scale(), reversed ? -1.0 : 1.0);
      EXPECT_DOUBLE_EQ(wrapped->getMap().offset(), 0.0);
      EXPECT_EQ(wrapped->getMap().isReversing(), reversed);
      EXPECT_DOUBLE_EQ(plain->getMap().scale(), 1.0);
      EXPECT_FALSE(plain->getMap().isReversing());
      // At edge parameter s the edge is at the curve's point -s when reversed: x = |s| here.
      const double s = reversed ? -0.25 : 0.25;
      EXPECT_NEAR(wrapped->eval(s, nullptr)[0], 0.25, 1e-12);
      EXPECT_NEAR(plain->eval(0.25, nullptr)[0], 0.25, 1e-12);
    }
    EXPECT_EQ(curve->use_count(), usesBefore);
    discard(edge);
  }
  EXPECT_EQ(live_entity_count(), liveBefore);
}

TEST(Tv_EdgeTag, EdgesWithoutOrWithADegenerateCurveGiveNoFrameworkCurve) {
  const int liveBefore = live_entity_count();
  const VELinterval unit(0.0, 1.0);
  EDGE* bare = edgeOver(nullptr, FORWARD, &unit);
  EDGE* degenerate = edgeOver(new DEGENERATE(degenerate_curve(VELposition(1, 2, 3))), FORWARD, &unit);
  for (EDGE* e : {bare, degenerate}) {
    EXPECT_FALSE(tag<Tv_EdgeTag>(e)->wrappedCurve().IsValid());
    EXPECT_FALSE(tag<Tv_EdgeTag>(e)->GetCurve().IsValid());
  }
  discard(bare);
  discard(degenerate);
  EXPECT_EQ(live_entity_count(), liveBefore);
}

QIROPoint3D pt(const VELposition& q) { return QIROPoint3D(q.x(), q.y(), q.z()); }

void expectAt(const QIROPoint3D& p, const VELposition& q) {
  EXPECT_NEAR(p[0], q.x(), 1e-9);
  EXPECT_NEAR(p[1], q.y(), 1e-9);
  EXPECT_NEAR(p[2], q.z(), 1e-9);
}

// A tolerant edge is read through its curve: its domain is its stored range, distances and the
// framework curves follow the curve, also where the vertices lie off it.
TEST(Tv_EdgeTag, TolerantEdgeIsReadThroughItsCurveWhereverItsVerticesLie) {
  const int liveBefore = live_entity_count();
  const double off = 0.01;
  struct TolerantCase {
    const char* name;
    REVBIT sense;
    double low, high;                 // stored range along the edge
    VELposition curveStart, curveEnd;  // the curve's points at the edge's ends
  };
  const TolerantCase cases[] = {
      {"Forward", FORWARD, 0.5, 2.0, VELposition(0.5, 0, 0), VELposition(2, 0, 0)},
      {"Reversed", REVERSED, -1.0, 0.0, VELposition(1, 0, 0), VELposition(0, 0, 0)},
  };
  for (const TolerantCase& c : cases) {
    SCOPED_TRACE(c.name);
    const VELinterval range(c.low, c.high);
    CURVE* curve = xAxis();
    // Both vertices sit off the x axis by off in y.
    VERTEX* start = TopologyBuilder::vertex(c.curveStart + VELvector(0, off, 0));
    VERTEX* end = TopologyBuilder::vertex(c.curveEnd + VELvector(0, off, 0));
    EDGE* plain = TopologyBuilder::edge(start, end, curve, c.sense, &range);
    TEDGE* tolerant = nullptr;
    ASSERT_TRUE(api_replace_edge_with_tedge(plain, tolerant).ok());
    ASSERT_NE(tolerant, nullptr);
    EXPECT_NEAR(tolerant->get_tolerance(), off, 1e-9) << "the kernel sees a tolerant edge";
    const Tv_EdgeTag* e = tag<Tv_EdgeTag>(tolerant);
    EXPECT_EQ(e->getCurve(), tag<Tv_CurveTag>(curve));
    expectDomain(e->getDomain(), Gk_Domain::Bounded, c.low, c.high);

    // Distances are to the curve, not to the vertices.
    EXPECT_NEAR(e->getDistance(pt(start->position())), off, 1e-12);
    EXPECT_NEAR(e->getDistance(pt(end->position())), off, 1e-12);
    EXPECT_NEAR(e->getDistance(QIROPoint3D(0.5, 3, 4)), 5.0, 1e-12);

    const QIROCurve3DHandle wrapped = e->wrappedCurve();
    const QIROCurve3DHandle plainCurve = e->GetCurve();
    ASSERT_TRUE(wrapped.IsValid());
    ASSERT_TRUE(plainCurve.IsValid());
    // Along the edge: its ends are the curve's points below the vertices.
    expectAt(wrapped->eval(c.low, nullptr), c.curveStart);
    expectAt(wrapped->eval(c.high, nullptr), c.curveEnd);
    // Along the curve: the curve's own parameter.
    const double curveLow = c.sense == FORWARD ? c.low : -c.high;
    const double curveHigh = c.sense == FORWARD ? c.high : -c.low;
    const Tv_BaseCurve* base = dynamic_cast<const Tv_BaseCurve*>(plainCurve->getBase().Get());
    ASSERT_NE(base, nullptr);
    expectDomain(base->getDomain(), Gk_Domain::Bounded, curveLow, curveHigh);
    expectAt(plainCurve->eval(curveLow, nullptr), VELposition(curveLow, 0, 0));
    expectAt(plainCurve->eval(curveHigh, nullptr), VELposition(curveHigh, 0, 0));
    discard(tolerant);
  }
  EXPECT_EQ(live_entity_count(), liveBefore);
}

// The edges of solids made tolerant one by one: domain, framework curves and distances stay those
// of the edge that was replaced (the vertex positions are the oracle of the ends).
TEST(Tv_EdgeTag, TolerantEdgesOfSolidsKeepTheDomainAndCurveOfTheEdgeTheyReplace) {
  const int liveBefore = live_entity_count();
  struct SolidCase {
    const char* name;
    BODY* (*make)();
  };
  const SolidCase solids[] = {{"UnitBlock", makeUnitBlock}, {"FullCylinder", makeFullCylinder}};
  for (const SolidCase& solid : solids) {
    SCOPED_TRACE(solid.name);
    BODY* body = solid.make();
    ENTITY_LIST edges;
    api_get_edges(body, edges);
    ASSERT_GT(edges.iteration_count(), 0);
    for (ENTITY* item : entries(edges)) {
      EDGE* edge = static_cast<EDGE*>(item);
      const VELinterval range = edge->param_range();
      const REVBIT sense = edge->sense();
      CURVE* curve = edge->geometry();
      ASSERT_NE(curve, nullptr);
      TEDGE* tolerant = nullptr;
      ASSERT_TRUE(api_replace_edge_with_tedge(edge, tolerant).ok());
      const Tv_EdgeTag* e = tag<Tv_EdgeTag>(tolerant);
      EXPECT_EQ(e->getCurve(), tag<Tv_CurveTag>(curve));
      expectDomain(e->getDomain(), Gk_Domain::Bounded, range.start_pt(), range.end_pt());
      const VELposition a = tolerant->start()->position();
      const VELposition b = tolerant->end()->position();
      const QIROCurve3DHandle wrapped = e->wrappedCurve();
      const QIROCurve3DHandle plainCurve = e->GetCurve();
      ASSERT_TRUE(wrapped.IsValid());
      ASSERT_TRUE(plainCurve.IsValid());
      expectAt(wrapped->eval(range.start_pt(), nullptr), a);
      expectAt(wrapped->eval(range.end_pt(), nullptr), b);
      const double sign = sense == FORWARD ? 1.0 : -1.0;
      expectAt(plainCurve->eval(sign * range.start_pt(), nullptr), a);
      expectAt(plainCurve->eval(sign * range.end_pt(), nullptr), b);
      // Straight edges and the circles about z alike: moved along z (x for an edge along z) by
      // 0.5 from its start, a point is 0.5 from the curve.
      const VELvector tangent = curve->equation().eval_deriv(sign * range.start_pt());
      const bool alongZ = std::fabs(tangent.z()) > 0.5 * tangent.len();
      const VELvector away = alongZ ? VELvector(0.5, 0, 0) : VELvector(0, 0, 0.5);
      EXPECT_NEAR(e->getDistance(pt(a)), 0.0, 1e-9);
      EXPECT_NEAR(e->getDistance(pt(a + away)), 0.5, 1e-9);
    }
    ENTITY_LIST after;
    api_get_edges(body, after);
    for (ENTITY* item : entries(after)) EXPECT_TRUE(is_TEDGE(item));
    api_del_entity(body);
  }
  EXPECT_EQ(live_entity_count(), liveBefore);
}

TEST(Tv_EdgeTag, DumpIsReportedAndWritesNothing) {
  const VELinterval unit(0.0, 1.0);
  EDGE* edge = edgeOver(xAxis(), FORWARD, &unit);
  AssertionRecorder recorder;
  QIROStreamFormatter formatter;
  tag<Tv_EdgeTag>(edge)->dump(formatter);
  EXPECT_EQ(recorder.sites(), std::vector<std::string>{"tv_edgetag:889"});
  EXPECT_TRUE(formatter.text().empty());
  discard(edge);
}

// The ring from the edge's coedge through partners, up to a null partner when it does not close.
TEST(Tv_EdgeTag, CoedgeRingIsCountedAndIndexedUpToItsEnd) {
  const int liveBefore = live_entity_count();
  BODY* shared = makeBlocksSharingEdge();
  BODY* wire = makeLineWire();
  BODY* block = makeUnitBlock();
  // The one edge of the shared blocks that has four coedges.
  EDGE* fourWay = nullptr;
  for (FACE* f = shared->lump()->shell()->face(); f != nullptr && fourWay == nullptr; f = f->next()) {
    for (COEDGE* c = f->loop()->start();; c = c->next()) {
      if (tag<Tv_EdgeTag>(c->edge())->getNumberOfCoedges() == 4) fourWay = c->edge();
      if (c->next() == f->loop()->start() || fourWay != nullptr) break;
    }
  }
  ASSERT_NE(fourWay, nullptr);
  EDGE* wireEdge = wire->lump()->shell()->wire()->coedge()->edge();
  EDGE* blockEdge = block->lump()->shell()->face()->loop()->start()->edge();

  // A ring broken after its second coedge.
  EDGE* broken = nullptr;
  COEDGE* cutAt = nullptr;
  COEDGE* cutPartner = nullptr;
  BODY* cut = makeBlocksSharingEdge();
  for (FACE* f = cut->lump()->shell()->face(); f != nullptr && broken == nullptr; f = f->next()) {
    for (COEDGE* c = f->loop()->start();; c = c->next()) {
      if (tag<Tv_EdgeTag>(c->edge())->getNumberOfCoedges() == 4) broken = c->edge();
      if (c->next() == f->loop()->start() || broken != nullptr) break;
    }
  }
  ASSERT_NE(broken, nullptr);
  cutAt = broken->coedge()->partner();
  cutPartner = cutAt->partner();
  cutAt->set_partner(nullptr);

  struct RingCase {
    const char* name;
    EDGE* edge;
    int count;
  };
  const RingCase cases[] = {{"WireEdge", wireEdge, 1}, {"BlockEdge", blockEdge, 2}, {"FourFaces", fourWay, 4},
                            {"BrokenRing", broken, 2}};
  for (const RingCase& c : cases) {
    SCOPED_TRACE(c.name);
    const Tv_EdgeTag* e = tag<Tv_EdgeTag>(c.edge);
    EXPECT_EQ(e->getNumberOfCoedges(), c.count);
    EXPECT_EQ(e->getCoedges().size(), c.count);
    EXPECT_EQ(e->getCoedgeAt(0), tag<Tv_CoedgeTag>(c.edge->coedge()));
    for (int i = 1; i < c.count; ++i) EXPECT_EQ(e->getCoedgeAt(i), e->getCoedgeAt(i - 1)->getPartner());
    EXPECT_EQ(e->getCoedgeAt(c.count), nullptr);
    EXPECT_EQ(e->getCoedgeAt(-1), nullptr);
  }
  cutAt->set_partner(cutPartner);
  for (BODY* b : {shared, wire, block, cut}) api_del_entity(b);
  EXPECT_EQ(live_entity_count(), liveBefore);
}

}  // namespace
