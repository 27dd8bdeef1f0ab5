// The source's evaluation is what import tests compare kernel results against; each law is
// checked over every kind of curve and surface with closed-form oracles, and data that do not fit
// together must be refused rather than evaluated.
#include "support/framework/SourceEvaluation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace xtorv::test {
namespace {

Vec3 sub(const Vec3& a, const Vec3& b) {
  return {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
}
double dot(const Vec3& a, const Vec3& b) {
  return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}
double norm(const Vec3& a) {
  return std::sqrt(dot(a, a));
}

// Half of it is the cosine of 45 degrees, the middle weight that turns a quadratic over a
// right-angled corner into an exact quarter circle.
const double kRoot2 = std::sqrt(2.0);

// One curve, the parameters to try on it and its oracle. The parameters are the ones a caller
// passes in, before the curve's map is applied.
struct CurveCase {
  std::string name;
  SourceCurve curve;
  std::vector<double> parameters;
  // The distance of a point from where the curve must lie (0 on it), by a closed form.
  std::function<double(const Vec3&)> offCurve;
};

// Tests below pick cases by position: index 3 is the rational quarter circle and index 4 the
// cubic. New cases therefore belong at the end.
std::vector<CurveCase> curveCases() {
  std::vector<CurveCase> cases;
  {
    SourceCurve c;
    c.type = 1;
    // The direction has length 2 and the map a negative scale. The oracle sees only x = 1 and z =
    // 3, so speed and sense along the line are left to the comparison with differences.
    c.line = SourceLine{{1, 2, 3}, {0, 2, 0}};
    c.parameterization = SourceLinMap{-2.0, 2.0, true};
    cases.push_back({"Line", c, {-2.0, 0.0, 1.0, 3.5}, [](const Vec3& p) {
                       return std::hypot(p[0] - 1, p[2] - 3);
                     }});
  }
  {
    SourceCurve c;
    c.type = 2;
    // Radius 2 about the x axis, in the plane x = 1. The map takes the tried parameters from -1 to
    // 7 to angles from -2/3 to 2.
    c.circle = SourceCircle{2.0, {1, 0, 0}, {0, 1, 0}, {1, 0, 0}};
    c.parameterization = SourceLinMap{1.0 / 3.0, -1.0 / 3.0, false};
    cases.push_back({"Circle", c, {-1.0, 0.2, 2.0, 7.0}, [](const Vec3& p) {
                       return std::abs(std::hypot(p[1], p[2]) - 2.0) + std::abs(p[0] - 1.0);
                     }});
  }
  {
    SourceCurve c;
    c.type = 3;
    // The oracle is the residual of the ellipse equation, not a length. It is zero exactly on the
    // curve, which is all the comparison needs.
    c.ellipse = SourceEllipse{3.0, 1.0, {0, 0, 5}, {1, 0, 0}, {0, 0, 1}};
    cases.push_back({"Ellipse", c, {0.0, 0.7, 2.5, 4.0}, [](const Vec3& p) {
                       return std::abs(p[0] * p[0] / 9.0 + p[1] * p[1] - 1.0) + std::abs(p[2] - 5);
                     }});
  }
  {
    // The rational quadratic quarter of the unit circle in the xy plane.
    SourceCurve c;
    // The map takes -1..1 to the knot range 0..1, so s = 0 is the middle, t = 0.5. There the
    // weighted x is 0.25 + 0.3536 = 0.6036 and the weight 0.8536, giving x = 0.7071, and y is the
    // same: a point on the unit circle.
    c.type = 4;
    c.nurbs =
        SourceNurbs{2, {1, 0, 0, 1, 1, 0, 0, 1, 0}, {0.0, 1.0}, {3, 3}, {1, kRoot2 / 2, 1}, 1};
    c.parameterization = SourceLinMap{0.5, 0.5, false};
    cases.push_back({"RationalQuarterCircle", c, {-1.0, -0.4, 0.0, 0.6, 1.0}, [](const Vec3& p) {
                       return std::abs(norm(p) - 1.0) + std::abs(p[2]);
                     }});
  }
  {
    // A cubic with an inner knot: a plane curve of z = 0, checked by the plane alone.
    SourceCurve c;
    c.type = 5;  // an intersection curve answered by its NURBS form
    // Five points of degree 3 need 5 + 3 + 1 = 9 knots, here 4 + 1 + 4. The inner knot 0.5 is
    // simple, so the first derivative is continuous and a difference taken across it is still
    // valid.
    c.nurbs = SourceNurbs{
        3, {0, 0, 0, 1, 2, 0, 2, -1, 0, 3, 0, 0, 4, 3, 0}, {0.0, 0.5, 1.0}, {4, 1, 4}, {}, 1};
    cases.push_back({"CubicWithInnerKnot", c, {0.0, 0.25, 0.5, 0.75, 1.0}, [](const Vec3& p) {
                       return std::abs(p[2]);
                     }});
  }
  return cases;
}

TEST(SourceEvaluation, CurvesLieOnTheirShapeAndDerivativesMatchDifferences) {
  for (const CurveCase& c : curveCases()) {
    SCOPED_TRACE(c.name);
    for (double s : c.parameters) {
      Vec3 p{};
      Vec3 d{};
      ASSERT_TRUE(evaluateCurve(c.curve, s, p, d)) << s;
      EXPECT_LT(c.offCurve(p), 1e-12) << s;
      // At the ends of a NURBS curve this step leaves the knot range: s = 1 on the quarter circle
      // becomes t = 1.0000005. The evaluation has to continue the end span there; clamping to the
      // end point would halve the measured slope.
      const double h = 1e-6;
      Vec3 ahead{}, behind{}, unused{};
      ASSERT_TRUE(evaluateCurve(c.curve, s + h, ahead, unused));
      ASSERT_TRUE(evaluateCurve(c.curve, s - h, behind, unused));
      for (int k = 0; k < 3; ++k) {
        // The tolerance grows with the derivative, because the rounding error of a difference
        // grows with the size of the values; the added 1 keeps it usable near zero.
        EXPECT_NEAR(d[k], (ahead[k] - behind[k]) / (2 * h), 1e-6 * (1 + std::abs(d[k]))) << s;
      }
    }
  }
}

TEST(SourceEvaluation, NurbsCurvesInterpolateTheirEndPoints) {
  // A copy, not a reference: the vector returned by curveCases() is gone after this statement and
  // a reference into it would dangle.
  const CurveCase c = curveCases()[4];
  Vec3 p{}, d{};
  ASSERT_TRUE(evaluateCurve(c.curve, 0.0, p, d));
  EXPECT_LT(norm(sub(p, Vec3{0, 0, 0})), 1e-15);
  ASSERT_TRUE(evaluateCurve(c.curve, 1.0, p, d));
  EXPECT_LT(norm(sub(p, Vec3{4, 3, 0})), 1e-15);
  // A clamped cubic leaves its ends along the first and last legs of its polygon.
  ASSERT_TRUE(evaluateCurve(c.curve, 0.0, p, d));
  // The first leg goes from (0, 0) to (1, 2), and the derivative at 0 is 3 / 0.5 times that leg,
  // (6, 12). The ratio checks the direction without fixing the length.
  EXPECT_NEAR(d[1] / d[0], 2.0, 1e-12);
}

struct SurfaceCase {
  std::string name;
  SourceSurface surface;
  std::function<double(const Vec3&)> offSurface;
  // The outward direction the normal must have at a point (the zero vector: not checked).
  std::function<Vec3(const Vec3&)> outward;
};

// Picked by position further down, like the curves: index 0 is the plane and index 5 the rational
// patch.
std::vector<SurfaceCase> surfaceCases() {
  std::vector<SurfaceCase> cases;
  {
    SourceSurface s;
    s.type = 1;
    s.plane = SourcePlane{{0, 0, 2}, {2, 0, 0}, {0, 0, 1}};
    cases.push_back({"Plane", s, [](const Vec3& p) { return std::abs(p[2] - 2); },
                     [](const Vec3&) {
                       return Vec3{0, 0, 1};
                     }});
  }
  {
    SourceSurface s;
    s.type = 2;
    s.cylinder = SourceCylinder{1.5, {0, 0, 0}, {1, 0, 0}, {0, 0, 1}};
    // Both selectors are 0, so the angle is 2 * v + 0.1 and the height -u + 0.5. Crossing the
    // parameters and negating one each flip the orientation, so together they keep it and the
    // normal must still point outward.
    s.parameterization = SourceSurfaceMap{{0.0, 2.0, 0.1, 0.0, -1.0, 0.5}, true};
    cases.push_back({"CrossedCylinder", s,
                     [](const Vec3& p) { return std::abs(std::hypot(p[0], p[1]) - 1.5); },
                     [](const Vec3& p) {
                       return Vec3{p[0], p[1], 0};
                     }});
  }
  {
    SourceSurface s;
    s.type = 3;
    const double half = 0.3;
    // Radius 1 at the origin, widening along x. x / cos(half) is the length along the slanted side
    // and its sine part the gain in radius: at x = 1 the radius is 1.3093. The outward check
    // leaves out the normal's part along the axis.
    s.cone = SourceCone{1.0, half, -std::sin(half), {0, 0, 0}, {0, 1, 0}, {1, 0, 0}};
    cases.push_back({"Cone", s,
                     [half](const Vec3& p) {
                       const double along = p[0] / std::cos(half);
                       return std::abs(std::hypot(p[1], p[2]) - (1.0 + along * std::sin(half)));
                     },
                     [](const Vec3& p) {
                       return Vec3{0, p[1], p[2]};
                     }});
  }
  {
    SourceSurface s;
    s.type = 4;
    s.sphere = SourceSphere{2.0, {1, 1, 1}, {0, 1, 0}, {0, 0, 1}};
    // The map leaves u and v as they are, so only the false sense flag turns the normal; the
    // expected direction runs from the point to the centre.
    s.parameterization = SourceSurfaceMap{{1.0, 1.0, 0.0, 1.0, 1.0, 0.0}, false};
    cases.push_back({"InwardSphere", s,
                     [](const Vec3& p) {
                       return std::abs(norm(sub(p, {1, 1, 1})) - 2.0);
                     },
                     [](const Vec3& p) {
                       return sub({1, 1, 1}, p);
                     }});
  }
  {
    SourceSurface s;
    s.type = 5;
    s.torus = SourceTorus{3.0, 1.0, 1, {0, 0, 0}, {1, 0, 0}, {0, 0, 1}};
    cases.push_back({"Torus", s,
                     [](const Vec3& p) {
                       return std::abs(std::hypot(std::hypot(p[0], p[1]) - 3.0, p[2]) - 1.0);
                     },
                     [](const Vec3& p) {
                       const double r = std::hypot(p[0], p[1]);
                       // The vector from the nearest point of the tube's centre circle to p. For p
                       // = (4, 0, 0) it is (1, 0, 0), outward from the tube rather than from the
                       // origin.
                       return Vec3{p[0] - 3.0 * p[0] / r, p[1] - 3.0 * p[1] / r, p[2]};
                     }});
  }
  {
    // A quarter of the unit cylinder about z, height 2: rational quadratic in u, linear in v.
    SourceSurface s;
    s.type = 6;
    SourceNurbsSurface n;
    n.uDegree = 2;
    n.vDegree = 1;
    n.nu = 3;
    n.nv = 2;
    // v runs fastest: the two points of each u row lie at z = 0 and z = 2, and the weights follow
    // the same order. With u running fastest these numbers would give another shape.
    n.controlPoints = {1, 0, 0, 1, 0, 2, 1, 1, 0, 1, 1, 2, 0, 1, 0, 0, 1, 2};
    n.weights = {1, 1, kRoot2 / 2, kRoot2 / 2, 1, 1};
    n.uKnots = {0, 1};
    n.uMultiplicities = {3, 3};
    n.vKnots = {0, 1};
    n.vMultiplicities = {2, 2};
    s.nurbs = n;
    cases.push_back({"RationalCylinderPatch", s,
                     [](const Vec3& p) { return std::abs(std::hypot(p[0], p[1]) - 1.0); },
                     [](const Vec3& p) {
                       return Vec3{p[0], p[1], 0};
                     }});
  }
  return cases;
}

TEST(SourceEvaluation, SurfacesLieOnTheirShapeWithNormalsAcrossTheirTangents) {
  // Inside 0..1 by more than the difference step, so no evaluation leaves the knot range of the
  // rational patch.
  const double parameters[] = {0.05, 0.3, 0.55, 0.9};
  for (const SurfaceCase& c : surfaceCases()) {
    SCOPED_TRACE(c.name);
    for (double u : parameters) {
      for (double v : parameters) {
        Vec3 p{}, n{};
        ASSERT_TRUE(evaluateSurface(c.surface, u, v, p, n)) << u << " " << v;
        EXPECT_LT(c.offSurface(p), 1e-12) << u << " " << v;
        EXPECT_NEAR(norm(n), 1.0, 1e-12);
        const double h = 1e-6;
        Vec3 a{}, b{}, unused{};
        ASSERT_TRUE(evaluateSurface(c.surface, u + h, v, a, unused));
        ASSERT_TRUE(evaluateSurface(c.surface, u - h, v, b, unused));
        // A tangent is the difference over 2 * h, and the unit normal must have almost no part
        // along it. The v direction is checked separately, since two tangents are needed to fix a
        // normal.
        EXPECT_LT(std::abs(dot(n, sub(a, b))) / (2 * h), 1e-6);
        ASSERT_TRUE(evaluateSurface(c.surface, u, v + h, a, unused));
        ASSERT_TRUE(evaluateSurface(c.surface, u, v - h, b, unused));
        EXPECT_LT(std::abs(dot(n, sub(a, b))) / (2 * h), 1e-6);
        const Vec3 out = c.outward(p);
        EXPECT_GT(dot(n, out), 0.0) << "the normal follows the surface's sense";
      }
    }
  }
}

// The face's (u, v) reach the data through the map: a mapped surface at (u, v) is the unmapped
// one at the data parameters the six numbers give.
TEST(SourceEvaluation, SurfaceMapsTakeFaceParametersToDataParameters) {
  SourceSurface plain;
  plain.type = 2;
  plain.cylinder = SourceCylinder{1.0, {0, 0, 0}, {1, 0, 0}, {0, 0, 1}};
  struct MapCase {
    const char* name;
    std::array<double, 6> d;
    std::function<std::pair<double, double>(double, double)> data;
  };
  // The first number of each triple selects: 1 takes the data parameter's own variable, 0 the
  // other one. With the crossed map, (u, v) = (0.1, 0.7) gives 2 * 0.7 + 0.5 = 1.9 and -3 * 0.1 +
  // 1 = 0.7.
  const MapCase cases[] = {
      {"Straight",
       {1, 2, 0.5, 1, -3, 1},
       [](double u, double v) { return std::make_pair(2 * u + 0.5, -3 * v + 1); }},
      {"Crossed",
       {0, 2, 0.5, 0, -3, 1},
       [](double u, double v) { return std::make_pair(2 * v + 0.5, -3 * u + 1); }},
  };
  for (const MapCase& c : cases) {
    SCOPED_TRACE(c.name);
    SourceSurface mapped = plain;
    mapped.parameterization = SourceSurfaceMap{c.d, true};
    for (double u : {0.1, 0.4}) {
      for (double v : {-0.2, 0.7}) {
        // n receives the normals of both calls and is not compared; only the positions have to
        // agree.
        Vec3 p{}, q{}, n{};
        ASSERT_TRUE(evaluateSurface(mapped, u, v, p, n));
        const auto [a, b] = c.data(u, v);
        ASSERT_TRUE(evaluateSurface(plain, a, b, q, n));
        EXPECT_LT(norm(sub(p, q)), 1e-15);
      }
    }
  }
}

TEST(SourceEvaluation, ParameterCurvesFollowTheirParameterisation) {
  SourcePCurve pcurve;
  pcurve.nurbs = SourceNurbs{1, {0.0, 1.0, 2.0, 5.0}, {0.0, 1.0}, {2, 2}, {}, 1};
  // The degree 1 curve runs from (0, 1) to (2, 5). Parameter 2 becomes 0.25 * 2 - 0.5 = 0, the
  // first point; parameter 4 becomes 0.5, halfway, at (1, 3).
  pcurve.parameterization = SourceLinMap{0.25, -0.5, false};
  double u = 0.0, v = 0.0;
  ASSERT_TRUE(evaluatePCurve(pcurve, 2.0, u, v));
  EXPECT_DOUBLE_EQ(u, 0.0);
  EXPECT_DOUBLE_EQ(v, 1.0);
  ASSERT_TRUE(evaluatePCurve(pcurve, 4.0, u, v));
  EXPECT_DOUBLE_EQ(u, 1.0);
  EXPECT_DOUBLE_EQ(v, 3.0);
}

TEST(SourceEvaluation, RefusesWhatCannotBeEvaluated) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // The rational quarter circle, because it has a map, weights and knots to spoil. Each entry
  // changes a fresh copy in one place.
  const SourceCurve good = curveCases()[3].curve;
  struct BadCurve {
    const char* name;
    std::function<void(SourceCurve&)> spoil;
  };
  const BadCurve bad[] = {
      {"ZeroScale", [](SourceCurve& c) { c.parameterization->scale = 0.0; }},
      {"KnotsNotIncreasing",
       [](SourceCurve& c) {
         c.nurbs->knots = {1.0, 1.0};
       }},
      {"KnotCountDoesNotFit",
       [](SourceCurve& c) {
         // Adds up to 5 where three points of degree 2 need 6.
         c.nurbs->multiplicities = {3, 2};
       }},
      {"MultiplicityAboveOrder",
       [](SourceCurve& c) {
         // The sum is still 6, so the count fits and only the limit of degree + 1 = 3 for one knot
         // can refuse it.
         c.nurbs->multiplicities = {4, 2};
       }},
      {"WeightsMissing",
       [](SourceCurve& c) {
         c.nurbs->weights = {1.0, 1.0};
       }},
      {"NegativeWeight", [](SourceCurve& c) { c.nurbs->weights[1] = -1.0; }},
      {"NotANumberKnot", [nan](SourceCurve& c) { c.nurbs->knots[1] = nan; }},
      {"PointsNotInThrees", [](SourceCurve& c) { c.nurbs->controlPoints.pop_back(); }},
      {"DegreeZero", [](SourceCurve& c) { c.nurbs->degree = 0; }},
      {"NoData", [](SourceCurve& c) { c.nurbs.reset(); }},
      {"UnknownType", [](SourceCurve& c) { c.type = 11; }},
      {"LineWithoutLineData", [](SourceCurve& c) { c.type = 1; }},
  };
  Vec3 p{7, 7, 7}, d{7, 7, 7};
  // The unspoiled curve must evaluate first; otherwise the refusals below would prove nothing
  // about the changes.
  ASSERT_TRUE(evaluateCurve(good, 0.0, p, d));
  for (const BadCurve& b : bad) {
    SCOPED_TRACE(b.name);
    SourceCurve curve = good;
    b.spoil(curve);
    // Sevens mark the outputs, so the test can see that a refusal leaves the position as the
    // caller had it.
    Vec3 position{7, 7, 7}, derivative{7, 7, 7};
    EXPECT_FALSE(evaluateCurve(curve, 0.0, position, derivative));
    EXPECT_EQ(position, (Vec3{7, 7, 7}));
  }
  EXPECT_FALSE(evaluateCurve(good, nan, p, d));
  EXPECT_FALSE(evaluateCurve(good, std::numeric_limits<double>::infinity(), p, d));

  SourceSurface surface = surfaceCases()[5].surface;
  Vec3 n{};
  ASSERT_TRUE(evaluateSurface(surface, 0.5, 0.5, p, n));
  EXPECT_FALSE(evaluateSurface(surface, nan, 0.5, p, n));
  // Three columns would need 27 coordinates, 9 weights and v multiplicities adding up to 5; the
  // arrays still hold 18, 6 and 4.
  surface.nurbs->nv = 3;
  EXPECT_FALSE(evaluateSurface(surface, 0.5, 0.5, p, n));
  surface = surfaceCases()[0].surface;
  // The scale of the second data parameter: at zero, the position no longer depends on v. The
  // plane case assigns no map, so this write relies on a new SourceSurface already holding one.
  surface.parameterization->d[4] = 0.0;
  EXPECT_FALSE(evaluateSurface(surface, 0.5, 0.5, p, n));
  surface = surfaceCases()[0].surface;
  surface.type = 7;
  EXPECT_FALSE(evaluateSurface(surface, 0.5, 0.5, p, n)) << "revolved surfaces are not evaluated";
}

}  // namespace
}  // namespace xtorv::test
