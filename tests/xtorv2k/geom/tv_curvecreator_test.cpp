/*
 * Feeds framework curve definitions to a curve creator, through a framework curve's traverse or
 * straight through doCallback, and checks the kernel curve that results. With an edge tag the
 * result is read from the edge's geometry, sense and vertices; without one it can be read only
 * from getCurve. The edges are built first with known end points, so the expected curve follows
 * from plain geometry. Entities handed to the fixture's own() are deleted after each test, before
 * the base class tears down.
 */
#include "geom/tv_curvecreator.h"

#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "qirobase/Gk_Def.h"
#include "qirobase/QIROValue.h"
#include "qirogeometry/QIROBSCurveDef3D.h"
#include "qirogeometry/QIROBSplineDef3D.h"
#include "qirogeometry/QIROCurve3D.h"
#include "qirogeometry/QIROCurve3DHandle.h"
#include "qirogeometry/QIROEllipseDef3D.h"
#include "qirogeometry/QIROLine3D.h"
#include "qirotorvbase/Tv_OptionDoc.h"
#include "support/kernel/BodyFixtures.h"
#include "support/kernel/TopologyBuilder.h"
#include "tplgy/tv_tagwalk.h"
#include "veltorv/APOINT.h"
#include "veltorv/BODY.h"
#include "veltorv/COEDGE.h"
#include "veltorv/CURVE.h"
#include "veltorv/EDGE.h"
#include "veltorv/ENTITY_LIST.h"
#include "veltorv/FACE.h"
#include "veltorv/LOOP.h"
#include "veltorv/SURFACE.h"
#include "veltorv/PCURVE.h"
#include "veltorv/VERTEX.h"
#include "veltorv/api_entity.h"
#include "veltorv/api_topology.h"
#include "veltorv/ellipse.h"
#include "veltorv/intcurve.h"
#include "veltorv/pcurve.h"
#include "veltorv/straight.h"
#include "veltorv/surface.h"
#include "xtorv2k/geom/geom_test_kit.h"

namespace xtorv2k::test {
namespace {

using xtorv::test::TopologyBuilder;

constexpr double kPi = 3.14159265358979323846;

class CurveCreatorTest : public NoLeakDefaultOptionsTest {
protected:
  // The entities go first, so the base class's teardown finds none of them left.
  void TearDown() override {
    for (ENTITY* e : owned_) api_del_entity(e);
    NoLeakDefaultOptionsTest::TearDown();
  }
  // Returns its argument with its type kept, so a builder call can be wrapped in place. Register
  // an entity once only: TearDown deletes one time for each entry in the list.
  template <class T>
  T* own(T* e) {
    owned_.push_back(e);
    return e;
  }
  EDGE* straightEdge(const VELposition& a, const VELposition& b) {
    return own(TopologyBuilder::line(TopologyBuilder::vertex(a), TopologyBuilder::vertex(b)));
  }

private:
  std::vector<ENTITY*> owned_;
};

Tv_EdgeTag* tagOf(EDGE* edge) { return xtorv2k::detail::asTag<Tv_EdgeTag>(edge); }

// A clamped cubic of the given points over [0, 1] (uniform inner knots).
QIROBSplineDef3D cubicDef(const std::vector<QIROPoint3D>& points, bool periodic = false) {
  std::vector<double> coords;
  for (const QIROPoint3D& p : points) coords.insert(coords.end(), {p[0], p[1], p[2]});
  // A clamped cubic of n points needs n + 4 knots counted with multiplicity. The two ends take 8,
  // which leaves n - 4 single inner knots. Six points give knots at 1/3 and 2/3; four give none, a
  // single Bezier piece. With fewer than four points the count goes negative, the loop is skipped
  // and the multiplicities no longer match the points.
  const int inner = static_cast<int>(points.size()) - 4;
  std::vector<double> knots{0.0};
  std::vector<int> mults{4};
  for (int i = 1; i <= inner; ++i) {
    knots.push_back(static_cast<double>(i) / (inner + 1));
    mults.push_back(1);
  }
  knots.push_back(1.0);
  mults.push_back(4);
  return QIROBSplineDef3D(3, static_cast<int>(points.size()), coords.data(),
                          static_cast<int>(knots.size()), knots.data(), mults.data(), nullptr,
                          periodic);
}

TEST_F(CurveCreatorTest, AReversedNeutralCurveEndsForwardOnAReversedEdge) {
  EDGE* edge = straightEdge(VELposition(0, 0, 0), VELposition(2, 0, 0));
  // The definition runs from (2, 0, 0) along -x, so t gives (2 - t, 0, 0). With the map s = -t the
  // framework curve at s is (2 + s, 0, 0), which goes from the edge's start at s = -2 to its end
  // at s = 0.
  const Gk_LinMap reversing(-1.0, 0.0, true, true);
  const QIROLineDef3D line(QIROPoint3D(2, 0, 0), QIROPoint3D(-1, 0, 0));
  QIROCurve3DHandle framework = QIROCurve3D::Create(
      QIROBaseCurve3DHandle(new QIROLine3D(line, Gk_Domain(0.0, 2.0, 1e-10))), &reversing);
  ASSERT_TRUE(framework.IsValid());
  // The creator's domain is in the framework curve's parameter: [0, 2] under s = -t becomes [-2,
  // 0].
  Gk_Domain domain(-2.0, 0.0, 1e-10);
  Tv_CurveCreator creator(tagOf(edge), domain, QIROMorph3D(), false);
  framework->traverse(&creator);
  // The kernel curve keeps the definition's direction, -x, while the edge runs along +x. The
  // reversal therefore has to end up in the edge's sense; without it the edge would run against
  // its own vertices.
  EXPECT_EQ(edge->sense(), REVERSED);
  ASSERT_NE(edge->geometry(), nullptr);
  const curve& cu = edge->geometry()->equation();
  ASSERT_EQ(cu.type(), straight_type_number);
  // The curve runs forward: the framework curve at s is the kernel curve at -s.
  for (double s : {-2.0, -0.5, 0.0}) {
    const QIROPoint3D expected = framework->eval(s, nullptr);
    const VELposition got = cu.eval_position(-s);
    expectPoint(QIROPoint3D(got.x(), got.y(), got.z()), expected, 1e-12);
  }
}

TEST_F(CurveCreatorTest, OnlyHugeEllipsesOnEdgesBecomeSplines) {
  struct Case {
    const char* name;
    double major;
    bool onEdge;
    int expected;
  };
  // Size alone is not enough: the same radius of 2e5 stays an ellipse when there is no edge. The
  // cases only pin the size limit to somewhere between 3 and 2e5.
  const Case cases[] = {
      {"Huge", 2e5, true, intcurve_type_number},
      {"Ordinary", 3.0, true, ellipse_type_number},
      {"HugeWithoutEdge", 2e5, false, ellipse_type_number},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // These are the ellipse's points at the angles 0 and pi/2, the ends of the domain, so the
    // vertices already lie on the curve that replaces the edge's straight line.
    const VELposition start(c.major, 0, 0);
    const VELposition end(0, c.major, 0);
    EDGE* edge = c.onEdge ? straightEdge(start, end) : nullptr;
    Gk_Domain domain(0.0, kPi / 2, 1e-10);
    Tv_CurveCreator creator(edge != nullptr ? tagOf(edge) : nullptr, domain, QIROMorph3D(), false);
    creator.doCallback(QIROEllipseDef3D(QIROPoint3D(0, 0, 0), QIROPoint3D(c.major, 0, 0),
                                        QIROPoint3D(0, c.major, 0)));
    ASSERT_NE(creator.getCurve(), nullptr);
    EXPECT_EQ(creator.getCurve()->type(), c.expected);
    if (edge != nullptr) {
      ASSERT_NE(edge->geometry(), nullptr);
      const curve& cu = edge->geometry()->equation();
      EXPECT_EQ(cu.type(), c.expected);
      // The quarter arc over the callback's domain, whatever its parameterisation inside.
      const VELinterval range(0.0, kPi / 2);
      // The radius tolerance is relative, 0.2 for the huge arc and 3e-6 for the ordinary one, as a
      // spline only approximates the circle. The inner sample at 0.4 catches a spline that is
      // right only at its ends.
      for (double f : {0.0, 0.4, 1.0}) {
        const VELposition p = cu.eval_position(range.interpolate(f));
        EXPECT_NEAR((p - VELposition(0, 0, 0)).len(), c.major, 1e-6 * c.major) << f;
        EXPECT_NEAR(p.z(), 0.0, 1e-9);
      }
      // The radius test alone would also pass for an arc that runs backwards or starts elsewhere;
      // the end points settle the direction and the range.
      EXPECT_LT((cu.eval_position(range.start_pt()) - start).len(), 1e-6 * c.major);
      EXPECT_LT((cu.eval_position(range.end_pt()) - end).len(), 1e-6 * c.major);
    }
  }
}

TEST_F(CurveCreatorTest, WithoutAnEdgeNoBSplineIsBuilt) {
  Gk_Domain domain(0.0, 1.0, 1e-10);
  // The same creator takes both callbacks, so the second one also shows that a B-spline left
  // unbuilt does not stop later curves.
  Tv_CurveCreator creator(nullptr, domain, QIROMorph3D(), false);
  creator.doCallback(QIROBSCurveDef3D(cubicDef(
      {QIROPoint3D(0, 0, 0), QIROPoint3D(1, 1, 0), QIROPoint3D(2, 0, 0), QIROPoint3D(3, 1, 0)})));
  EXPECT_EQ(creator.getCurve(), nullptr);
  // Lines are built all the same.
  creator.doCallback(QIROLineDef3D(QIROPoint3D(0, 0, 0), QIROPoint3D(1, 0, 0)));
  EXPECT_NE(creator.getCurve(), nullptr);
}

TEST_F(CurveCreatorTest, VerticesOfClosedEdgesSnapOntoTheCurveWithinTheSnapFuzz) {
  struct Case {
    const char* name;
    double away;
    bool moved;
  };
  // The outcome does not simply follow the distance. A gap below VELresabs counts as coincident
  // and the vertex stays, a gap between that and the snap fuzz is closed, and a larger one is left
  // alone.
  const Case cases[] = {
      {"HalfTheSnapFuzz", 0.5 * Gk_Def::FuzzSnap, true},
      {"WithinResabs", 0.5 * VELresabs, false},
      {"BeyondTheSnapFuzz", 2.0 * Gk_Def::FuzzSnap, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const VELposition start(1, 0, 0);
    // The curve lies in the plane z = 0 and leaves and reaches (1, 0, 0) along y, so an offset
    // along z is the full distance between vertex and curve end.
    VERTEX* v = TopologyBuilder::vertex(start + VELvector(0, 0, c.away));
    // One vertex at both ends is what makes the edge closed. It starts without geometry, so the
    // curve asserted below comes from the callback.
    EDGE* edge = own(TopologyBuilder::edge(v, v, nullptr));
    Gk_Domain domain(0.0, 1.0, 1e-10);
    Tv_CurveCreator creator(tagOf(edge), domain, QIROMorph3D(), false);
    // A closed loop of control points starting and ending at (1, 0, 0).
    creator.doCallback(QIROBSCurveDef3D(cubicDef({QIROPoint3D(1, 0, 0), QIROPoint3D(1, 2, 0),
                                                  QIROPoint3D(-1, 2, 0), QIROPoint3D(-1, -2, 0),
                                                  QIROPoint3D(1, -2, 0), QIROPoint3D(1, 0, 0)})));
    ASSERT_NE(edge->geometry(), nullptr);
    // Measured after the callback, from the vertex's current point: near zero if it was snapped,
    // still the original offset if not.
    const double gap = (v->geometry()->coords() - start).len();
    if (c.moved) {
      EXPECT_LT(gap, 1e-12);
    } else {
      EXPECT_NEAR(gap, c.away, 1e-15);
    }
  }
}

TEST_F(CurveCreatorTest, ABSplineBetweenTwoFacesCarriesTheirSurfaces) {
  // Options are global, so earlier settings are dropped before the one this test depends on is
  // set.
  Tv_OptionDoc::Reset();
  ASSERT_TRUE(Tv_OptionDoc::Set("CreateIntCurve", QIROValue(true)));
  // A roof of two planar faces meeting along the ridge from (0, 1, 1) to (2, 1, 1).
  const std::vector<VELposition> points = {VELposition(0, 0, 0), VELposition(2, 0, 0),
                                           VELposition(2, 1, 1), VELposition(0, 1, 1),
                                           VELposition(0, 2, 0), VELposition(2, 2, 0)};
  // The faces share the points 2 and 3 and run through them in opposite order, 2 to 3 and then 3
  // to 2, so both are oriented alike and meet in one edge. Only the body is registered for
  // deletion, not the edges found in it.
  BODY* roof = own(TopologyBuilder::body(TopologyBuilder::polyhedron(points, {{0, 1, 2, 3}, {3, 2, 5, 4}}), true));
  ENTITY_LIST edges;
  api_get_edges(roof, edges);
  EDGE* ridge = nullptr;
  for (int i = 0; i < edges.count(); ++i) {
    EDGE* e = static_cast<EDGE*>(edges[i]);
    // The exact comparison works because the heights are given as 0 and 1. Every other edge has at
    // least one end at z = 0.
    if (e->start_pos().z() == 1.0 && e->end_pos().z() == 1.0) ridge = e;
  }
  ASSERT_NE(ridge, nullptr);
  // The builder may run the ridge either way, so the control points are laid out from the edge's
  // own start to its end.
  const VELposition a = ridge->start_pos();
  const VELvector d = ridge->end_pos() - a;
  const auto at = [&](double f) {
    const VELposition p = a + d * f;
    return QIROPoint3D(p.x(), p.y(), p.z());
  };
  // The edge runs over the domain, as the edge importer leaves it.
  const VELinterval onDomain(0.0, 1.0);
  ridge->set_param_range(&onDomain);
  Gk_Domain domain(0.0, 1.0, 1e-10);
  Tv_CurveCreator creator(tagOf(ridge), domain, QIROMorph3D(), false);
  // Collinear control points keep the cubic on the ridge, and so on both planes, for every
  // parameter.
  creator.doCallback(QIROBSCurveDef3D(cubicDef({at(0.0), at(0.3), at(0.7), at(1.0)})));
  ASSERT_NE(ridge->geometry(), nullptr);
  const curve& cu = ridge->geometry()->equation();
  ASSERT_EQ(cu.type(), intcurve_type_number);
  const intcurve& ic = static_cast<const intcurve&>(cu);
  ASSERT_NE(ic.surf1(), nullptr);
  ASSERT_NE(ic.surf2(), nullptr);
  const VELinterval range = ridge->param_range();
  for (double f : {0.0, 0.3, 1.0}) {
    const VELposition p = cu.eval_position(range.interpolate(f));
    for (const surface* sf : {ic.surf1(), ic.surf2()}) {
      VELposition foot;
      // The distance to the foot point measures how far the curve lies off each surface. A point
      // on both planes is on the ridge, and the check holds whichever surface comes first.
      sf->point_perp(p, foot, nullptr, nullptr, nullptr);
      EXPECT_LT((foot - p).len(), 1e-9) << f;
    }
  }
  // Distances to the surfaces say nothing about direction; a curve running from the ridge's end to
  // its start would fail here.
  EXPECT_LT((cu.eval_position(range.start_pt()) - ridge->start_pos()).len(), 1e-9);
  EXPECT_LT((cu.eval_position(range.end_pt()) - ridge->end_pos()).len(), 1e-9);
}

}  // namespace
}  // namespace xtorv2k::test
