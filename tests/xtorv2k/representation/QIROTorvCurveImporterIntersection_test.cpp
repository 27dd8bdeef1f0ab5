// Intersection edge curves: the kernel's intersection of the edge's two faces, steered by the
// source's ends and chart, and the B-spline road when the intersection is refused.
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "qirobase/QIROValue.h"
#include "qirotorvbase/Tv_OptionDoc.h"
#include "representation/QIROTorvCurveImporter.h"
#include "representation/QIROTorvSurfaceImporter.h"
#include "support/framework/SourceEvaluation.h"
#include "support/kernel/EntityOwner.h"
#include "support/kernel/TopologyBuilder.h"
#include "veltorv/BODY.h"
#include "veltorv/CURVE.h"
#include "veltorv/EDGE.h"
#include "veltorv/SURFACE.h"
#include "veltorv/VERTEX.h"
#include "veltorv/APOINT.h"
#include "veltorv/intcurve.h"
#include "veltorv/surface.h"
#include "xtorv2k/representation/import_test_kit.h"

namespace xtorv2k::test {
namespace {

using xtorv::test::EdgeUse;
using xtorv::test::SourceCurve;
using xtorv::test::SourceIntersection;
using xtorv::test::SourceSurface;
using xtorv::test::TopologyBuilder;

// Each test runs with CreateIntersectionCurve switched on, set after the base fixture's SetUp so
// that nothing done there can overwrite it. Bodies handed to own() are deleted before the base
// TearDown, so they are gone by the time that fixture finishes.
class IntersectionEdgeTest : public NoLeakDefaultOptionsTest, public xtorv::test::EntityOwner {
protected:
  void SetUp() override {
    NoLeakDefaultOptionsTest::SetUp();
    ASSERT_TRUE(Tv_OptionDoc::Set("CreateIntersectionCurve", QIROValue(true)));
  }
  void TearDown() override {
    deleteOwned();
    NoLeakDefaultOptionsTest::TearDown();
  }
};

// Two surfaces of the source and points of their intersection, in the order the edge runs.
struct Pair {
  const char* name;
  SourceSurface first;
  SourceSurface second;
  std::function<Vec3(double)> along;  // the intersection at f in [0, 1]
  bool closed = false;
};

// A source surface carries a type number and the data block that goes with it, so the two must be
// set together. Type 1 is the plane; the others used here are 2 for the cylinder, 3 for the cone,
// 4 for the sphere and 6 for NURBS.
SourceSurface plane(const Vec3& origin, const Vec3& uDirection, const Vec3& normal) {
  SourceSurface s;
  s.type = 1;
  s.plane = xtorv::test::SourcePlane{origin, uDirection, normal};
  return s;
}

// The axis passes through the origin. Mind the order: the parameters are axis, then reference,
// while the source record takes the reference first.
SourceSurface cylinder(double radius, const Vec3& axis, const Vec3& reference) {
  SourceSurface s;
  s.type = 2;
  s.cylinder = xtorv::test::SourceCylinder{radius, {0, 0, 0}, reference, axis};
  return s;
}

// Builds a single-span patch over the unit square of parameters. The end multiplicities of degree
// + 1 fit only if nu and nv are both degree + 1: for degree 3 there are 4 + 4 = 8 knots, which
// must equal nu + 3 + 1, so nu is 4.
xtorv::test::SourceNurbsSurface net(int nu, int nv, int degree,
                                    const std::function<Vec3(int, int)>& point) {
  xtorv::test::SourceNurbsSurface n;
  n.uDegree = degree;
  n.vDegree = degree;
  n.nu = nu;
  n.nv = nv;
  for (int i = 0; i < nu; ++i) {
    for (int j = 0; j < nv; ++j) {
      // The v index runs fastest, so the coordinates of pole (i, j) start at 3 * (i * nv + j).
      const Vec3 p = point(i, j);
      n.controlPoints.insert(n.controlPoints.end(), p.begin(), p.end());
    }
  }
  n.uKnots = {0.0, 1.0};
  n.uMultiplicities = {degree + 1, degree + 1};
  n.vKnots = {0.0, 1.0};
  n.vMultiplicities = {degree + 1, degree + 1};
  return n;
}

// A bicubic hill over the unit square, at height 0 along its border. The poles are evenly spaced
// in x and y, so x equals u and y equals v, and the four raised inner poles give a height of 0.8 *
// 0.75 * 0.75 = 0.45 at the centre.
SourceSurface bump() {
  SourceSurface s;
  s.type = 6;
  s.nurbs = net(4, 4, 3, [](int i, int j) {
    return Vec3{i / 3.0, j / 3.0, (i == 1 || i == 2) && (j == 1 || j == 2) ? 0.8 : 0.0};
  });
  return s;
}

// A flat patch at x = 0.5 that reaches past the hill's section there: y runs from -0.2 to 1.2 and
// z from -1 to 2, while the section needs only y in [0, 1] and z in [0, 0.45].
SourceSurface wall() {
  SourceSurface s;
  s.type = 6;
  s.nurbs = net(2, 2, 1, [](int i, int j) { return Vec3{0.5, -0.2 + 1.4 * i, -1.0 + 3.0 * j}; });
  return s;
}

std::vector<Pair> pairs() {
  const double r2 = std::sqrt(2.0);
  return {
      {"PlaneCylinder", plane({0, 0, 0.5}, {1, 0, 0}, {0, 0, 1}), cylinder(1.0, {1, 0, 0}, {0, 1, 0}),
       [](double f) { return Vec3{2.0 * f, std::sqrt(0.75), 0.5}; }},
      {"CylinderCylinder", cylinder(1.0, {0, 0, 1}, {1, 0, 0}), cylinder(0.6, {1, 0, 0}, {0, 1, 0}),
       [](double f) {
         // y stays within [-0.5, 0.5], inside the small cylinder's radius of 0.6, so both roots
         // are real: at the ends 0.36 - 0.25 = 0.11.
         const double y = -0.5 + f;
         return Vec3{std::sqrt(1.0 - y * y), y, std::sqrt(0.36 - y * y)};
       }},
      {"SphereCone",
       [] {
         SourceSurface s;
         s.type = 4;
         s.sphere = xtorv::test::SourceSphere{2.0, {0, 0, 0}, {1, 0, 0}, {0, 0, 1}};
         return s;
       }(),
       [] {
         SourceSurface s;
         s.type = 3;
         s.cone = xtorv::test::SourceCone{1.0, std::atan(1.0), -std::sqrt(0.5), {0, 0, 1}, {1, 0, 0},
                                          {0, 0, 1}};
         return s;
       }(),
       [r2](double f) {
         // An open arc from 0.3 to 2.0 radians on the circle whose radius and height are both
         // sqrt(2), where 2 + 2 = 4 is the square of the sphere's radius.
         const double t = 0.3 + 1.7 * f;
         return Vec3{r2 * std::cos(t), r2 * std::sin(t), r2};
       }},
      {"TwoSplines", bump(), wall(),
       [](double f) {
         Vec3 p{}, n{};
         // On the hill x equals u, so the line u = 0.5 is where the wall meets it. v goes from 0.1
         // to 0.9, which ends the edge inside both patches.
         xtorv::test::evaluateSurface(bump(), 0.5, 0.1 + 0.8 * f, p, n);
         return p;
       }},
  };
}

constexpr int kSamples = 24;

// The source's intersection curve: its NURBS form a polyline through the samples over [0, 1],
// with the sample data the chart reads.
SourceCurve intersectionCurve(const Pair& pair, int s1, int s2, int chartPoints, bool startT,
                              bool endT) {
  // The samples are the poles of a degree 1 spline, so 25 poles need 2 + 23 + 2 = 27 knots.
  // Between samples the polyline leaves the intersection unless that is straight: on SphereCone a
  // chord spans 1.7 / 24 = 0.071 radians and sags by about 0.0009.
  std::vector<Vec3> points;
  std::vector<double> knots;
  std::vector<int> mults;
  for (int i = 0; i <= kSamples; ++i) {
    points.push_back(pair.along(static_cast<double>(i) / kSamples));
    knots.push_back(static_cast<double>(i) / kSamples);
    mults.push_back(i == 0 || i == kSamples ? 2 : 1);
  }
  SourceCurve c = nurbsCurve(1, points, knots, mults);
  // The type is changed after the spline data is in place, so the curve offers both: the chart for
  // the intersection and the NURBS form for the spline road.
  c.type = 5;
  c.domain = xtorv::test::SourceInterval{0.0, 1.0};
  SourceIntersection data;
  data.surface1 = s1;
  data.surface2 = s2;
  for (int i = 0; i < chartPoints; ++i) {
    // A single point sits in the middle, which also avoids a division by zero; five points sit at
    // 0, 0.25, 0.5, 0.75 and 1. With none, the chart arrays stay empty.
    const double f = chartPoints > 1 ? static_cast<double>(i) / (chartPoints - 1) : 0.5;
    const Vec3 p = pair.along(f);
    const double h = 1e-6;
    // The tangents are plain differences of two nearby points, not unit vectors. Clamping keeps
    // along within [0, 1], so at the ends the step is one-sided and half as long.
    const Vec3 a = pair.along(std::max(0.0, f - h));
    const Vec3 b = pair.along(std::min(1.0, f + h));
    data.points.insert(data.points.end(), p.begin(), p.end());
    data.parameters.push_back(f);
    for (int k = 0; k < 3; ++k) data.tangents.push_back(b[k] - a[k]);
  }
  data.startTerminator = startT;
  data.endTerminator = endT;
  c.intersection = data;
  return c;
}

// The kernel surfaces of the two source surfaces and an edge without curve between the source
// ends on the two faces over them.
struct Target {
  // Not owned here: the edge belongs to the body that makeTarget gives to the owner, whereas the
  // two surfaces are deleted with this struct.
  EDGE* edge = nullptr;
  std::unique_ptr<surface> s1;
  std::unique_ptr<surface> s2;
};

// CreateSurface has to run before GetSurface. The surface outlives the importer, which ends with
// this function, and belongs to the returned pointer.
std::unique_ptr<surface> importSurface(ImportSource& source, int index) {
  QIROTorvSurfaceImporter importer(source.geometry(), source.surface(index), true, nullptr,
                                   QIROMorph3D(), VELresfit, 0);
  importer.CreateSurface();
  return std::unique_ptr<surface>(importer.GetSurface());
}

Target makeTarget(xtorv::test::EntityOwner& owner, ImportSource& source, int first, int second,
                  const Vec3& a, const Vec3& b, bool sameFaces) {
  Target t;
  t.s1 = importSurface(source, first);
  // With sameFaces the first surface is imported a second time, so the faces get separate surface
  // objects of one geometry.
  t.s2 = importSurface(source, sameFaces ? first : second);
  const VELposition pa(a[0], a[1], a[2]);
  const VELposition pb(b[0], b[1], b[2]);
  VERTEX* va = TopologyBuilder::vertex(pa);
  // Ends closer than VELresabs share one vertex, which closes the edge. A full circle needs this,
  // as rounding leaves its computed ends about 4e-16 apart.
  VERTEX* vb = (pb - pa).len() < VELresabs ? va : TopologyBuilder::vertex(pb);
  const VELinterval range(0.0, 1.0);
  t.edge = TopologyBuilder::edge(va, vb, nullptr, FORWARD, &range);
  const auto uses = [&](const surface& sf, REVBIT sense) {
    VELpar_pos u0 = sf.param(pa);
    VELpar_pos u1 = sf.param(pb, &u0);
    // The second face uses the edge backwards, from b to a, so its parameters at the two ends
    // trade places.
    if (sense == REVERSED) std::swap(u0, u1);
    return std::vector<std::vector<EdgeUse>>{{EdgeUse(t.edge, sense, u0, u1)}};
  };
  FACE* f1 = TopologyBuilder::face(make_surface(*t.s1), FORWARD, uses(*t.s1, FORWARD));
  FACE* f2 = TopologyBuilder::face(make_surface(*t.s2), FORWARD, uses(*t.s2, REVERSED));
  owner.own(TopologyBuilder::body({f1, f2}, true));
  return t;
}

// The source model of the edge: vertices at the ends, the edge over [0, 1] on the curve.
int addSourceEdge(SourceModel& model, const Pair& pair, int chartPoints, bool startT, bool endT,
                  int& s1, int& s2) {
  // The surfaces go in first because the curve's intersection data refers to them by index.
  s1 = model.addSurface(pair.first);
  s2 = model.addSurface(pair.second);
  const int curve = model.addCurve(intersectionCurve(pair, s1, s2, chartPoints, startT, endT));
  const Vec3 a = pair.along(0.0);
  const Vec3 b = pair.along(1.0);
  // The source gets two vertices even for a closed edge, whose kernel counterpart has one.
  const int v0 = model.addVertex(model.addPoint(a));
  const int v1 = model.addVertex(model.addPoint(b));
  const int edge = model.addEdge(v0, v1, curve, true, {0.0, 1.0});
  // The box of the two end points grown by 1 each way, so it has volume even where the ends share
  // a coordinate: PlaneCylinder gets x from -1 to 3 and z from -0.5 to 1.5.
  xtorv::test::SourceBox box;
  for (int k = 0; k < 3; ++k) {
    box.low[static_cast<std::size_t>(k)] = std::min(a[static_cast<std::size_t>(k)], b[static_cast<std::size_t>(k)]) - 1.0;
    box.high[static_cast<std::size_t>(k)] = std::max(a[static_cast<std::size_t>(k)], b[static_cast<std::size_t>(k)]) + 1.0;
  }
  model.edges[static_cast<std::size_t>(edge)].box = box;
  return edge;
}

// The edge's curve lies on both surfaces and runs from the start vertex to the end vertex.
void expectOnBoth(EDGE* edge, const surface& s1, const surface& s2, double tol) {
  // A failing ASSERT leaves only this function; the calling test goes on.
  ASSERT_NE(edge->geometry(), nullptr);
  const curve& cu = edge->geometry()->equation();
  const VELinterval range = edge->param_range();
  ASSERT_TRUE(range.finite());
  const double along = edge->sense() == FORWARD ? 1.0 : -1.0;
  for (int i = 0; i <= 10; ++i) {
    const VELposition p = cu.eval_position(along * range.interpolate(i / 10.0));
    VELposition foot;
    s1.point_perp(p, foot, nullptr, nullptr, nullptr);
    EXPECT_LT((foot - p).len(), tol) << i;
    s2.point_perp(p, foot, nullptr, nullptr, nullptr);
    EXPECT_LT((foot - p).len(), tol) << i;
  }
  // The edge's own parameter is the curve's, negated on a reversed edge.
  const double sign = edge->sense() == FORWARD ? 1.0 : -1.0;
  EXPECT_LT((cu.eval_position(sign * range.start_pt()) - edge->start_pos()).len(), tol);
  EXPECT_LT((cu.eval_position(sign * range.end_pt()) - edge->end_pos()).len(), tol);
}

TEST_F(IntersectionEdgeTest, EdgesFollowTheirFacesIntersection) {
  for (const Pair& pair : pairs()) {
    for (bool precise : {true, false}) {
      SCOPED_TRACE(std::string(pair.name) + (precise ? "" : " imprecise"));
      SourceModel model;
      int s1 = -1, s2 = -1;
      const int edgeIndex = addSourceEdge(model, pair, 5, false, false, s1, s2);
      // A tolerance of 1e-3 on the edge must not send it to the spline: the imprecise pass has to
      // meet the same checks as the precise one.
      if (!precise) {
        model.edges[static_cast<std::size_t>(edgeIndex)].precision =
            xtorv::test::SourcePrecision{false, 1e-3};
      }
      ImportSource source(model);
      Target target = makeTarget(*this, source, s1, s2, pair.along(0.0), pair.along(1.0), false);
      ASSERT_NE(target.s1, nullptr);
      ASSERT_NE(target.s2, nullptr);
      QIROTorvCurveImporter importer(source.exporter.Get(), source.edge(edgeIndex), target.edge,
                                     QIROMorph3D(), false);
      // Cleared after the importer is built, so the count below covers CreateCurve alone.
      source.exporter->log().clear();
      importer.CreateCurve();
      ASSERT_NE(importer.GetCurve(), nullptr);
      // Made by the intersection: the source's NURBS form was not needed.
      EXPECT_EQ(source.exporter->log().count("GetNurbsCurveData"), 0);
      expectOnBoth(target.edge, *target.s1, *target.s2, VELresfit);
    }
  }
}

// The source data is complete and still names two surfaces; the refusal comes from the kernel
// faces alone.
TEST_F(IntersectionEdgeTest, ARefusedIntersectionTakesTheSourcesSpline) {
  // Both faces on one surface: there is nothing to intersect.
  const Pair pair = pairs()[0];
  SourceModel model;
  int s1 = -1, s2 = -1;
  const int edgeIndex = addSourceEdge(model, pair, 5, false, false, s1, s2);
  ImportSource source(model);
  Target target = makeTarget(*this, source, s1, s2, pair.along(0.0), pair.along(1.0), true);
  QIROTorvCurveImporter importer(source.exporter.Get(), source.edge(edgeIndex), target.edge,
                                 QIROMorph3D(), false);
  source.exporter->log().clear();
  importer.CreateCurve();
  ASSERT_NE(importer.GetCurve(), nullptr);
  EXPECT_GT(source.exporter->log().count("GetNurbsCurveData"), 0);
  const curve& cu = target.edge->geometry()->equation();
  for (double f : {0.0, 0.37, 1.0}) {
    // This pair meets in a straight line, so the polyline is exact between its samples too: f =
    // 0.37 lies between samples 8 and 9 and gives x = 0.74. Evaluating at f itself also requires
    // the curve to keep the source's parameter.
    const Vec3 p = pair.along(f);
    EXPECT_LT((cu.eval_position(f) - VELposition(p[0], p[1], p[2])).len(), 1e-9) << f;
  }
}

TEST_F(IntersectionEdgeTest, ChartsTooShortForTheirTerminatorsAreNotRead) {
  struct Case {
    const char* name;
    int points;
    bool startT;
    bool endT;
  };
  // Taking one point off for each terminator leaves at most one in every case: 2 - 2 = 0, 3 - 2 =
  // 1, 1 - 1 = 0.
  const Case cases[] = {
      {"TwoTerminatorsTwoPoints", 2, true, true},
      {"TwoTerminatorsThreePoints", 3, true, true},
      {"OneTerminatorOnePoint", 1, true, false},
      {"EndTerminatorOnePoint", 1, false, true},
      {"NoPoints", 0, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Pair pair = pairs()[0];
    SourceModel model;
    int s1 = -1, s2 = -1;
    const int edgeIndex = addSourceEdge(model, pair, c.points, c.startT, c.endT, s1, s2);
    ImportSource source(model);
    Target target = makeTarget(*this, source, s1, s2, pair.along(0.0), pair.along(1.0), false);
    QIROTorvCurveImporter importer(source.exporter.Get(), source.edge(edgeIndex), target.edge,
                                   QIROMorph3D(), false);
    importer.CreateCurve();
    ASSERT_NE(importer.GetCurve(), nullptr);
    // The pair is straight, so its polyline lies on both surfaces as well and the check holds
    // whichever road made the curve.
    expectOnBoth(target.edge, *target.s1, *target.s2, VELresfit);
  }
}

TEST_F(IntersectionEdgeTest, AClosedEdgeWithAOnePointChartIsNotRead) {
  // The whole circle where a plane cuts a sphere, on an edge that starts and ends at one vertex.
  Pair pair{"SpherePlaneCircle",
            [] {
              SourceSurface s;
              s.type = 4;
              s.sphere = xtorv::test::SourceSphere{2.0, {0, 0, 0}, {1, 0, 0}, {0, 0, 1}};
              return s;
            }(),
            plane({0, 0, 1}, {1, 0, 0}, {0, 0, 1}),
            [](double f) {
              // The plane z = 1 cuts the sphere of radius 2 in a circle of radius sqrt(4 - 1).
              const double r = std::sqrt(3.0);
              const double t = 2.0 * 3.14159265358979323846 * f;
              return Vec3{r * std::cos(t), r * std::sin(t), 1.0};
            },
            true};
  SourceModel model;
  int s1 = -1, s2 = -1;
  // The only chart point falls at f = 0.5, across the circle from the shared vertex, at (-sqrt(3),
  // 0, 1).
  const int edgeIndex = addSourceEdge(model, pair, 1, false, false, s1, s2);
  ImportSource source(model);
  Target target = makeTarget(*this, source, s1, s2, pair.along(0.0), pair.along(1.0), false);
  QIROTorvCurveImporter importer(source.exporter.Get(), source.edge(edgeIndex), target.edge,
                                 QIROMorph3D(), false);
  importer.CreateCurve();
  ASSERT_NE(importer.GetCurve(), nullptr);
  expectOnBoth(target.edge, *target.s1, *target.s2, VELresfit);
}

TEST_F(IntersectionEdgeTest, AFreeIntersectionCurveIsNotLost) {
  // Without an edge there are no faces to intersect: the B-spline road makes the curve.
  const Pair pair = pairs()[1];
  ImportSource source;
  // The surface indices of -1 refer to nothing, and this model holds no surface.
  source.model().addCurve(intersectionCurve(pair, -1, -1, 3, false, false));
  QIROTorvCurveImporter importer(source.geometry(), source.curve(0), Gk_Domain(0.0, 1.0, 1e-10),
                                 VELresfit, QIROMorph3D(), false, false);
  importer.CreateCurve();
  ASSERT_NE(importer.GetCurve(), nullptr);
  // f = 0.5 is sample 12 of 24 and so a pole of the polyline, which is why 1e-9 can be asked
  // although this intersection is bent: the point is (1, 0, 0.6). A value between samples would be
  // off by the chord's sag.
  const Vec3 mid = pair.along(0.5);
  EXPECT_LT((importer.GetCurve()->eval_position(0.5) - VELposition(mid[0], mid[1], mid[2])).len(), 1e-9);
}

}  // namespace
}  // namespace xtorv2k::test
