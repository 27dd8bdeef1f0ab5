/*
 * Runs the curve importer on lines, circles, ellipses, B-splines and intersection curves and
 * compares what it makes with the source. A test usually fills a source model, builds an importer,
 * calls CreateCurve and only then reads GetCurve, the edge or the exporter's query log. Three
 * constructors are used: a free curve with its domain, a curve put on a given kernel edge, and a
 * source edge whose curve type and precision can choose the road. CreateCurve returns 0 even when
 * nothing is made, so success shows in GetCurve. Kernel edges belong to the fixture, which deletes
 * them in TearDown.
 */
#include "representation/QIROTorvCurveImporter.h"

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "qirobase/Gk_Def.h"
#include "qirobase/QIROValue.h"
#include "qirotorvbase/Tv_AttribTransfer.h"
#include "qirotorvbase/Tv_OptionDoc.h"
#include "support/kernel/EntityOwner.h"
#include "support/kernel/TopologyBuilder.h"
#include "veltorv/CURVE.h"
#include "veltorv/EDGE.h"
#include "veltorv/VERTEX.h"
#include "veltorv/bs3_curve.h"
#include "veltorv/curve_check.h"
#include "veltorv/ellipse.h"
#include "veltorv/entity_registry.h"
#include "veltorv/intcurve.h"
#include "veltorv/straight.h"
#include "xtorv2k/representation/import_test_kit.h"

namespace xtorv2k::test {
namespace {

using xtorv::test::SourceCurve;
using xtorv::test::SourceLinMap;
using xtorv::test::TopologyBuilder;

constexpr double kPi = 3.14159265358979323846;
const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

class CurveImporterTest : public NoLeakDefaultOptionsTest, public xtorv::test::EntityOwner {
protected:
  void TearDown() override {
    deleteOwned();
    NoLeakDefaultOptionsTest::TearDown();
  }
  // A refused option fails the test, but the ASSERT ends only this helper, so the caller carries
  // on.
  static void setOption(const char* name, const QIROValue& value) {
    ASSERT_TRUE(Tv_OptionDoc::Set(name, value));
  }
  // A new edge between two vertices, without curve.
  EDGE* bareEdge(const VELposition& a, const VELposition& b) {
    VERTEX* va = TopologyBuilder::vertex(a);
    // Only identical ends share a vertex here; there is no tolerance, so ends a rounding error
    // apart give two vertices.
    VERTEX* vb = (b - a).len() == 0.0 ? va : TopologyBuilder::vertex(b);
    // The edge has no faces, so the importer finds no pair of surfaces to intersect on it. The
    // fixture owns it, and tests must not delete it.
    return own(TopologyBuilder::edge(va, vb, nullptr));
  }
};

// The unit quarter of a circle of radius 2 about z, as a rational quadratic over [0, 1].
SourceCurve quarterCircle() {
  // The middle weight is the cosine of half the 90 degree arc, which makes the curve a true
  // circle. At 0.5 both x and y are (0.25 * 2 + 0.3536 * 2) / 0.8536 = 1.4142, at distance 2 from
  // the centre.
  return nurbsCurve(2, {{2, 0, 0}, {2, 2, 0}, {0, 2, 0}}, {0.0, 1.0}, {3, 3},
                    {1.0, std::sqrt(0.5), 1.0});
}

// A clamped cubic with an inner knot over [0, 2].
SourceCurve wavyCubic() {
  // Five poles of degree 3 need 5 + 3 + 1 = 9 knots, given here as 4 + 1 + 4. The tests that spoil
  // this curve rely on these counts.
  return nurbsCurve(3, {{0, 0, 0}, {1, 2, 0}, {2, -1, 1}, {3, 0, 2}, {4, 3, 1}}, {0.0, 1.0, 2.0},
                    {4, 1, 4});
}

// A uniform periodic cubic through six points on a circle of radius 3: unclamped knots, the
// first three control points repeated at the end.
SourceCurve periodicCubic() {
  std::vector<Vec3> points;
  for (int i = 0; i < 9; ++i) {
    // i % 6 makes poles 6, 7 and 8 equal to poles 0, 1 and 2. The height 0.5 * sin(2a) keeps the
    // curve from being planar.
    const double a = 2 * kPi * (i % 6) / 6.0;
    points.push_back({3 * std::cos(a), 3 * std::sin(a), 0.5 * std::sin(2 * a)});
  }
  std::vector<double> knots;
  std::vector<int> mults;
  for (int k = 0; k < 13; ++k) {
    // Nine poles of degree 3 need 13 knots, here -3 to 9. The curve is defined from the fourth
    // knot to the fourth from the end, which the shift by 3 turns into [0, 6], the range sampled
    // for it.
    knots.push_back(k - 3.0);
    mults.push_back(1);
  }
  return nurbsCurve(3, points, knots, mults, {}, 3);
}

struct KindCase {
  const char* name;
  SourceCurve curve;
  SourceLinMap map;
  // The range s0 to s1 is both the domain given to the importer and the range sampled on the
  // kernel curve.
  double s0;
  double s1;
  // Whether the kernel curve carries the map (lines and B-splines) or the data's own parameter
  // (circles and ellipses).
  bool mapped;
};

std::vector<KindCase> kindCases() {
  // A map takes t to scale * t + offset in the data's parameter, and the ranges of the mapped
  // splines are chosen to land on their knots: 0.25 * t + 0.5 takes [-2, 2] to [0, 1], and 2 * t +
  // 1 takes [-0.5, 0.5] to [0, 2].
  return {
      {"Line", lineCurve({1, 2, 3}, {0, 3, 4}), SourceLinMap{1.0, 0.0, false}, -2.0, 3.0, true},
      {"LineWithMap", lineCurve({1, 2, 3}, {0, 3, 4}), SourceLinMap{0.5, 1.0, false}, -2.0, 3.0, true},
      {"Circle", circleCurve(2.0, {0, 0, 1}, {1, 0, 0}, {0, 0, 1}), SourceLinMap{1.0, 0.0, false},
       -3.0, 3.0, false},
      {"CircleWithMap", circleCurve(2.0, {0, 0, 1}, {0, 1, 0}, {1, 0, 0}), SourceLinMap{2.0, 0.5, false},
       -1.0, 1.0, false},
      {"Ellipse", ellipseCurve(3.0, 1.0, {1, 1, 1}, {0, 1, 0}, {0, 0, 1}), SourceLinMap{1.0, 0.0, false},
       -3.0, 3.0, false},
      {"RationalQuarterCircle", quarterCircle(), SourceLinMap{1.0, 0.0, false}, 0.0, 1.0, true},
      {"RationalQuarterCircleWithMap", quarterCircle(), SourceLinMap{0.25, 0.5, false}, -2.0, 2.0, true},
      {"ClampedCubic", wavyCubic(), SourceLinMap{1.0, 0.0, false}, 0.0, 2.0, true},
      {"ClampedCubicWithMap", wavyCubic(), SourceLinMap{2.0, 1.0, false}, -0.5, 0.5, true},
      {"PeriodicCubic", periodicCubic(), SourceLinMap{1.0, 0.0, false}, 0.0, 6.0, true},
  };
}

std::vector<double> samples(double s0, double s1) {
  std::vector<double> out;
  // Eleven values, both ends included, so the curve is also checked at the limits of its domain.
  for (int i = 0; i <= 10; ++i) out.push_back(s0 + (s1 - s0) * i / 10.0);
  return out;
}

TEST_F(CurveImporterTest, EveryKindMatchesTheSourceThroughMapAndMorph) {
  for (const KindCase& c : kindCases()) {
    for (bool moving : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (moving ? " moved" : ""));
      ImportSource source;
      SourceCurve curve = c.curve;
      // The map goes into a copy of the curve. That copy is also what the result is compared with,
      // so the expected points include the map.
      curve.parameterization = c.map;
      source.model().addCurve(curve);
      const QIROMorph3D morph = moving ? movingMorph() : QIROMorph3D();
      QIROTorvCurveImporter importer(source.geometry(), source.curve(0),
                                     Gk_Domain(c.s0, c.s1, Gk_Def::FuzzKnot), VELresfit, morph,
                                     false, false);
      // The 0 says nothing about success, since a failed import returns it too; the null check
      // after it does.
      EXPECT_EQ(importer.CreateCurve(), 0u);
      ASSERT_NE(importer.GetCurve(), nullptr);
      const SourceLinMap map = c.map;
      const auto sourceParam = [map, &c](double t) {
        // For circles and ellipses the kernel parameter is the angle itself, so the map is undone
        // to find the source parameter of the same point. With scale 2 and offset 0.5, kernel
        // angle 1 belongs to source parameter (1 - 0.5) / 2 = 0.25.
        return c.mapped ? t : (t - map.offset) / map.scale;
      };
      expectCurveMatches(*importer.GetCurve(), curve, morph, samples(c.s0, c.s1), sourceParam,
                         VELresabs);
    }
  }
}

TEST_F(CurveImporterTest, LineCarriesTheMapInItsRootAndSpeed) {
  ImportSource source;
  SourceCurve line = lineCurve({0, 0, 0}, {0, 0, 2});
  line.parameterization = SourceLinMap{3.0, 1.0, false};
  source.model().addCurve(line);
  QIROTorvCurveImporter importer(source.geometry(), source.curve(0), Gk_Domain(0, 1, 1e-10),
                                 VELresfit, QIROMorph3D(), false, false);
  importer.CreateCurve();
  ASSERT_NE(importer.GetCurve(), nullptr);
  ASSERT_EQ(importer.GetCurve()->type(), straight_type_number);
  const straight& made = static_cast<const straight&>(*importer.GetCurve());
  // The source point is z = 2 * (3t + 1) = 6t + 2. At t = 0 this gives the root (0, 0, 2), and the
  // speed 6 is the direction's length 2 times the map's scale 3. The direction itself is kept at
  // unit length.
  EXPECT_NEAR((made.root_point() - VELposition(0, 0, 2)).len(), 0.0, 1e-15);
  EXPECT_NEAR(VELvector(made.direction()).z(), 1.0, 1e-15);
  EXPECT_DOUBLE_EQ(made.param_scale(), 6.0);
  EXPECT_EQ(importer.GetLinMap().scale(), 3.0);
}

TEST_F(CurveImporterTest, ReversedSenseIsCarriedByTheEdge) {
  // Whatever the sense and the sign of the source's map, the made curve is the source curve in
  // the source's own parameter, and the edge runs against it exactly when the sense is false.
  for (bool sense : {true, false}) {
    for (double scale : {1.0, -1.0}) {
      SCOPED_TRACE(std::string(sense ? "forward" : "reversed") + (scale < 0 ? " negative" : ""));
      ImportSource source;
      SourceCurve line = lineCurve({1, 0, 0}, {0, 1, 0});
      line.parameterization = SourceLinMap{scale, 0.0, false};
      source.model().addCurve(line);
      // The second vertex is the source point at t = 1, so its y is 1 or -1 with the sign of the
      // scale.
      EDGE* edge = bareEdge(VELposition(1, 0, 0), VELposition(1, scale, 0));
      QIROTorvCurveImporter importer(source.geometry(), source.curve(0), edge, sense,
                                     Gk_Domain(0, 1, 1e-10), QIROMorph3D(), true);
      importer.CreateCurve();
      EXPECT_EQ(edge->sense(), sense ? FORWARD : REVERSED);
      ASSERT_NE(edge->geometry(), nullptr);
      // Even for scale -1 the importer's map does not reverse. The sign shows in the curve
      // instead, which has to pass through (1, -0.5, 0) at t = 0.5.
      EXPECT_FALSE(importer.GetLinMap().isReversing());
      expectCurveMatches(*importer.GetCurve(), line, QIROMorph3D(), {0.0, 0.5, 1.0},
                         [](double t) { return t; }, VELresabs);
    }
  }
}

TEST_F(CurveImporterTest, NearlyRoundEllipsesBecomeCircles) {
  ImportSource source;
  // The radii differ by FuzzPos and their ratio misses 1 by half of it. The result must have a
  // ratio of exactly 1, not merely one close to it, hence the comparison without tolerance.
  source.model().addCurve(ellipseCurve(2.0, 2.0 * (1.0 - 0.5 * Gk_Def::FuzzPos), {0, 0, 0},
                                       {1, 0, 0}, {0, 0, 1}));
  QIROTorvCurveImporter importer(source.geometry(), source.curve(0), Gk_Domain(0, 1, 1e-10),
                                 VELresfit, QIROMorph3D(), false, false);
  importer.CreateCurve();
  ASSERT_NE(importer.GetCurve(), nullptr);
  EXPECT_EQ(static_cast<const ellipse*>(importer.GetCurve())->radius_ratio(), 1.0);
}

TEST_F(CurveImporterTest, HugeAndTinyEllipseArcsOnEdgesBecomeSplines) {
  struct Case {
    const char* name;
    double radius;
    double arc;
    bool onEdge;
    int type;
  };
  // At this radius, radius * VELresmch is 2 * VELresabs, twice the kernel's distance tolerance.
  const double huge = 2.0 * VELresabs / VELresmch;
  // The two arcs of 0.0005 radians show that the angle alone does not decide: at radius 1e-3 the
  // arc is 5e-7 long and becomes a spline, at radius 10 it is 0.005 long and stays an ellipse. The
  // huge circle becomes a spline only on an edge.
  const Case cases[] = {{"HugeOnEdge", huge, 0.1, true, intcurve_type_number},
                        {"HugeFree", huge, 0.1, false, ellipse_type_number},
                        {"TinyArcOnEdge", 1e-3, 0.0005, true, intcurve_type_number},
                        {"ShortArcOfALargeCircle", 10.0, 0.0005, true, ellipse_type_number},
                        {"OrdinaryOnEdge", 2.0, 1.0, true, ellipse_type_number}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ImportSource source;
    const SourceCurve circle = circleCurve(c.radius, {0, 0, 0}, {1, 0, 0}, {0, 0, 1});
    source.model().addCurve(circle);
    const Gk_Domain domain(0.2, 0.2 + c.arc, 1e-10);
    std::unique_ptr<QIROTorvCurveImporter> importer;
    if (c.onEdge) {
      // The vertices are the arc's own end points, so edge and domain describe the same piece of
      // the circle.
      const VELposition a(c.radius * std::cos(0.2), c.radius * std::sin(0.2), 0);
      const VELposition b(c.radius * std::cos(0.2 + c.arc), c.radius * std::sin(0.2 + c.arc), 0);
      EDGE* edge = bareEdge(a, b);
      importer = std::make_unique<QIROTorvCurveImporter>(source.geometry(), source.curve(0), edge,
                                                         true, domain, QIROMorph3D(), true);
    } else {
      importer = std::make_unique<QIROTorvCurveImporter>(source.geometry(), source.curve(0), domain,
                                                         VELresfit, QIROMorph3D(), false, false);
    }
    importer->CreateCurve();
    ASSERT_NE(importer->GetCurve(), nullptr);
    EXPECT_EQ(importer->GetCurve()->type(), c.type);
    // Either way the curve passes through the arc's points.
    for (double t : {domain.low(), 0.5 * (domain.low() + domain.high()), domain.high()}) {
      // Evaluating at the angle t requires a spline made from the arc to keep the angle as its
      // parameter.
      const VELposition expected(c.radius * std::cos(t), c.radius * std::sin(t), 0.0);
      // The allowance grows with the radius, because the rounding error of the huge circle's
      // coordinates does.
      EXPECT_LT((importer->GetCurve()->eval_position(t) - expected).len(),
                c.radius * 1e-12 + VELresabs);
    }
  }
}

TEST_F(CurveImporterTest, IntersectionCurvesAndImpreciseEdgesTakeTheSplineRoad) {
  struct Case {
    const char* name;
    int type;
    bool option;
    bool precise;
    double tolerance;
    bool tagged;
  };
  // Type 5 is the intersection curve and type 1 the line. The option only changes whether the edge
  // is counted: with no faces on it, the curve comes from the NURBS data either way.
  const Case cases[] = {{"IntersectionWithoutOption", 5, false, true, 0.0, false},
                        {"IntersectionWithOption", 5, true, true, 0.0, true},
                        {"ImpreciseLineAtResabs", 1, false, false, VELresabs, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.option) setOption("CreateIntersectionCurve", QIROValue(true));
    SourceModel model;
    SourceCurve curve = wavyCubic();
    curve.type = c.type;
    // The line case has both line and NURBS data, so the spline it yields follows from the edge's
    // precision and not from a lack of choice.
    if (c.type == 1) curve.line = xtorv::test::SourceLine{{0, 0, 0}, {4, 0, 0}};
    const int curveIndex = model.addCurve(curve);
    const int v0 = model.addVertex(model.addPoint({0, 0, 0}));
    // The cubic ends at its last pole (4, 3, 1), not at this vertex. The checks below concern the
    // road taken and the count, not positions.
    const int v1 = model.addVertex(model.addPoint({4, 0, 0}));
    const int edgeIndex = model.addEdge(v0, v1, curveIndex, true, {0.0, 2.0});
    model.edges[static_cast<std::size_t>(edgeIndex)].precision =
        xtorv::test::SourcePrecision{c.precise, c.tolerance};
    ImportSource source(model);
    EDGE* edge = bareEdge(VELposition(0, 0, 0), VELposition(4, 0, 0));
    // The count is shared by all importers and carries over between cases, so only the difference
    // is compared.
    const int before = QIROTorvCurveImporter::IntersectionEdgeCount();
    QIROTorvCurveImporter importer(source.exporter.Get(), source.edge(edgeIndex), edge,
                                   QIROMorph3D(), false);
    source.exporter->log().clear();
    importer.CreateCurve();
    ASSERT_NE(importer.GetCurve(), nullptr);
    EXPECT_EQ(importer.GetCurve()->type(), intcurve_type_number);
    EXPECT_GT(source.exporter->log().count("GetNurbsCurveData"), 0);
    EXPECT_EQ(QIROTorvCurveImporter::IntersectionEdgeCount() - before, c.tagged ? 1 : 0);
    // Puts the options back before the next case, which expects CreateIntersectionCurve to be off.
    Tv_OptionDoc::Reset();
  }
}

// The curve has line data alone, so there is no spline to take for the imprecise edge. The
// importer must still make the straight line and set it on the edge. The tolerance is half of
// VELresabs, where the case above uses VELresabs itself.
TEST_F(CurveImporterTest, AnImpreciseLineWithoutNurbsDataKeepsItsOwnRoad) {
  SourceModel model;
  const int curveIndex = model.addCurve(lineCurve({0, 0, 0}, {4, 0, 0}));
  const int v0 = model.addVertex(model.addPoint({0, 0, 0}));
  const int v1 = model.addVertex(model.addPoint({4, 0, 0}));
  const int edgeIndex = model.addEdge(v0, v1, curveIndex, true, {0.0, 1.0});
  model.edges[static_cast<std::size_t>(edgeIndex)].precision =
      xtorv::test::SourcePrecision{false, 0.5 * VELresabs};
  ImportSource source(model);
  EDGE* edge = bareEdge(VELposition(0, 0, 0), VELposition(4, 0, 0));
  QIROTorvCurveImporter importer(source.exporter.Get(), source.edge(edgeIndex), edge, QIROMorph3D(),
                                 false);
  importer.CreateCurve();
  ASSERT_NE(importer.GetCurve(), nullptr);
  EXPECT_EQ(importer.GetCurve()->type(), straight_type_number);
  EXPECT_NE(edge->geometry(), nullptr);
}

// Without the limit a line stays unbounded, although the constructor was given the domain [0.5,
// 2].
TEST_F(CurveImporterTest, FreeCurvesAreLimitedToTheirDomainOnlyWhenAsked) {
  for (bool limit : {false, true}) {
    ImportSource source;
    source.model().addCurve(lineCurve({0, 0, 0}, {1, 0, 0}));
    QIROTorvCurveImporter importer(source.geometry(), source.curve(0), Gk_Domain(0.5, 2.0, 1e-10),
                                   VELresfit, QIROMorph3D(), false, limit);
    importer.CreateCurve();
    ASSERT_NE(importer.GetCurve(), nullptr);
    EXPECT_EQ(importer.GetCurve()->param_range().finite(), limit);
  }
}

TEST_F(CurveImporterTest, BadNurbsDataMakesNothingAndNeverCrashes) {
  struct Case {
    const char* name;
    std::function<void(SourceCurve&)> spoil;
    bool unanswered;
  };
  // Each case breaks one rule of the five-pole cubic. The bad weights still number five, so only
  // their values are wrong, and multiplicities 4 + 2 + 4 make 10 knots where 9 are needed.
  // Coordinates are stored flat, so index 4 is the y of the second pole.
  const std::vector<Case> cases = {
      {"NaNPoint", [](SourceCurve& c) { c.nurbs->controlPoints[4] = kNaN; }, false},
      {"InfinitePoint", [](SourceCurve& c) { c.nurbs->controlPoints[0] = kInf; }, false},
      {"ZeroWeight", [](SourceCurve& c) { c.nurbs->weights = {1, 0, 1, 1, 1}; }, false},
      {"NegativeWeight", [](SourceCurve& c) { c.nurbs->weights = {1, -1, 1, 1, 1}; }, false},
      {"KnotsOutOfOrder", [](SourceCurve& c) { c.nurbs->knots = {0.0, 3.0, 2.0}; }, false},
      {"DegreeNotBelowPoles", [](SourceCurve& c) { c.nurbs->degree = 5; }, false},
      {"MultiplicitiesNotMatchingPoles", [](SourceCurve& c) { c.nurbs->multiplicities = {4, 2, 4}; }, false},
      {"EmptyArrays", [](SourceCurve& c) { c.nurbs = xtorv::test::SourceNurbs{}; }, false},
      {"UnansweredQuery", [](SourceCurve&) {}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ImportSource source;
    SourceCurve curve = wavyCubic();
    c.spoil(curve);
    source.model().addCurve(curve);
    // Here the data is good and the exporter leaves the query unanswered, so the importer has
    // nothing to build from.
    if (c.unanswered) source.exporter->setUnanswered("GetNurbsCurveData");
    // This counts the kernel's live entities, not only curves. An equal count at the end shows
    // that a failed import leaves none behind.
    const int curvesBefore = live_entity_count();
    QIROTorvCurveImporter importer(source.geometry(), source.curve(0), Gk_Domain(0, 2, 1e-10),
                                   VELresfit, QIROMorph3D(), false, false);
    EXPECT_EQ(importer.CreateCurve(), 0u);
    EXPECT_EQ(importer.GetCurve(), nullptr);
    // CreateCurve gives no sign of the failure beyond the null curve; calling CreateSpline
    // directly returns it as a result.
    EXPECT_TRUE(importer.CreateSpline().isFailure());
    EXPECT_EQ(live_entity_count(), curvesBefore);
  }
}

TEST_F(CurveImporterTest, WithoutAnExporterNothingIsMade) {
  // Neither the null exporter nor the default identifier may crash the constructor or CreateCurve.
  QIROTorvCurveImporter importer(nullptr, QIROIdentifier(), Gk_Domain(0, 1, 1e-10), VELresfit,
                                 QIROMorph3D(), false, false);
  EXPECT_EQ(importer.CreateCurve(), 0u);
  EXPECT_EQ(importer.GetCurve(), nullptr);
}

}  // namespace
}  // namespace xtorv2k::test
