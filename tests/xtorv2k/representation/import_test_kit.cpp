/*
 * Provides the source side of the geometry-import tests and the check of what the import made.
 * ImportSource puts a SourceModel behind a table-driven exporter and turns table indices into the
 * identifiers an importer asks with, while the curve makers fill single source records. The two
 * expect functions evaluate the source record and the kernel geometry at matching parameters, move
 * the source's result by the morph and compare. The kernel's result is taken as it is, so the
 * morph must already be in the geometry under test.
 */
#include "xtorv2k/representation/import_test_kit.h"

#include <cmath>

#include "qirobase/QIROAffine3D.h"
#include "qirobase/QIROPoint2D.h"
#include "qirobase/QIROPoint3D.h"
#include "qirogeometry/Gk_BiLinMap.h"
#include "support/framework/SourceEvaluation.h"
#include "veltorv/curve.h"
#include "veltorv/surface.h"
#include "xkern2k/QIROGeometryExporter.h"

namespace xtorv2k::test {

using xtorv::test::SourceCurve;
using xtorv::test::SourceKind;
using xtorv::test::SourceNurbs;
using xtorv::test::SourceRef;
using xtorv::test::SourceSurface;
using xtorv::test::SourceSurfaceMap;

// The exporter is given the address of the member document, which works because document is
// declared before exporter: it is constructed first and destroyed last. Swapping the two members
// would break both.
ImportSource::ImportSource(SourceModel model)
    : exporter(new xtorv::test::TableBRepExporter(&document, std::move(model))) {}

QIROGeometryExporter* ImportSource::geometry() {
  QIROGeometryExporter* g = nullptr;
  exporter->GetGeometryExporter(g);
  return g;
}

// An index counts within the table of its kind, so curve(0) and pcurve(0) name different records.
QIROIdentifier ImportSource::curve(int index) const {
  return exporter->identifierOf(SourceRef{SourceKind::Curve, index});
}
QIROIdentifier ImportSource::pcurve(int index) const {
  return exporter->identifierOf(SourceRef{SourceKind::PCurve, index});
}
QIROIdentifier ImportSource::surface(int index) const {
  return exporter->identifierOf(SourceRef{SourceKind::Surface, index});
}
QIROIdentifier ImportSource::point(int index) const {
  return exporter->identifierOf(SourceRef{SourceKind::Point, index});
}
QIROIdentifier ImportSource::edge(int index) const {
  return exporter->identifierOf(SourceRef{SourceKind::Edge, index});
}

// The type number has to go with the record that is filled in: 1 for a line, 2 for a circle, 3 for
// an ellipse and 4 for a NURBS curve.
SourceCurve lineCurve(const Vec3& point, const Vec3& direction) {
  SourceCurve c;
  c.type = 1;
  c.line = xtorv::test::SourceLine{point, direction};
  return c;
}

SourceCurve circleCurve(double radius, const Vec3& centre, const Vec3& reference,
                        const Vec3& normal) {
  SourceCurve c;
  c.type = 2;
  c.circle = xtorv::test::SourceCircle{radius, centre, reference, normal};
  return c;
}

SourceCurve ellipseCurve(double major, double minor, const Vec3& centre, const Vec3& majorDirection,
                         const Vec3& normal) {
  SourceCurve c;
  c.type = 3;
  c.ellipse = xtorv::test::SourceEllipse{major, minor, centre, majorDirection, normal};
  return c;
}

SourceCurve nurbsCurve(int degree, const std::vector<Vec3>& points, const std::vector<double>& knots,
                       const std::vector<int>& multiplicities, const std::vector<double>& weights,
                       int closure) {
  SourceCurve c;
  c.type = 4;
  SourceNurbs n;
  n.degree = degree;
  // Points are flattened to x, y, z in turn, so (1, 2, 3) and (4, 5, 6) become 1, 2, 3, 4, 5, 6.
  // The caller must keep the counts consistent: the multiplicities add up to points + degree + 1,
  // for example 2 + 2 for two points of degree 1.
  for (const Vec3& p : points) n.controlPoints.insert(n.controlPoints.end(), p.begin(), p.end());
  n.knots = knots;
  n.multiplicities = multiplicities;
  n.weights = weights;
  n.closure = closure;
  c.nurbs = n;
  return c;
}

QIROMorph3D movingMorph() { return QIROMorph3D(QIROAffine3D(), QIROPoint3D(1.0, -2.0, 0.5), 2.0); }

// The last two cases repeat the numbers of the first and differ from it in one flag each, which
// separates a turned face from a turned surface.
const std::vector<MapCase>& faceMapCases() {
  static const std::vector<MapCase> cases = {
      {"Identity", SourceSurfaceMap{{1, 1, 0, 1, 1, 0}, true}, true},
      {"ScaledAndShifted", SourceSurfaceMap{{1, 0.5, 0.25, 1, 2.0, -0.5}, true}, true},
      {"Crossed", SourceSurfaceMap{{0, 1, 0, 0, 1, 0}, true}, true},
      {"FaceAgainstSurface", SourceSurfaceMap{{1, 1, 0, 1, 1, 0}, true}, false},
      {"SurfaceTurnedRound", SourceSurfaceMap{{1, 1, 0, 1, 1, 0}, false}, true},
  };
  return cases;
}

namespace {

// Derivatives and normals go through with isVector set, because a direction must not pick up the
// morph's shift.
QIROPoint3D moved(const Vec3& p, const QIROMorph3D& morph, bool isVector) {
  QIROPoint3D q(p[0], p[1], p[2]);
  q.Transform(morph, isVector);
  return q;
}

QIROPoint3D pointOf(const VELposition& p) { return QIROPoint3D(p.x(), p.y(), p.z()); }
QIROPoint3D pointOf(const VELvector& v) { return QIROPoint3D(v.x(), v.y(), v.z()); }

}  // namespace

// A source record that cannot be evaluated ends the loop at that parameter, and the later ones go
// unchecked.
void expectCurveMatches(const curve& made, const SourceCurve& source, const QIROMorph3D& morph,
                        const std::vector<double>& params,
                        const std::function<double(double)>& sourceParam, double tol) {
  for (double s : params) {
    SCOPED_TRACE(s);
    const double at = sourceParam(s);
    Vec3 p{};
    Vec3 d{};
    ASSERT_TRUE(xtorv::test::evaluateCurve(source, at, p, d));
    // The source derivative is with respect to its own parameter; the kernel's with respect to s.
    const double h = 1e-6;
    // Chain rule by central difference: the source derivative is scaled by the rate at which its
    // parameter changes with s. With sourceParam(s) = 2s + 1 the factor is 2. The function is also
    // called at s - h and s + h, so it must be defined slightly beyond the outermost values in
    // params.
    const double dsdt = (sourceParam(s + h) - sourceParam(s - h)) / (2 * h);
    VELposition kp;
    VELvector kd;
    made.eval(s, kp, &kd);
    expectPoint(pointOf(kp), moved(p, morph, false), tol);
    const QIROPoint3D expectedD = moved(d, morph, true) * dsdt;
    // The tolerance grows with the derivative: for length 4 and tol 1e-6 it is 5e-6.
    expectPoint(pointOf(kd), expectedD, tol * (1.0 + expectedD.Length()));
  }
}

void expectSurfaceMatches(const surface& made, const Gk_BiLinMap& map, const SourceSurface& source,
                          const QIROMorph3D& morph, double u0, double u1, double v0, double v1,
                          bool sameSide, double tol, const SourceModel* model,
                          double normalTol) {
  // Six steps with both ends included give a grid of 7 by 7 points, so the borders of the box are
  // tested too.
  constexpr int kSteps = 6;
  for (int i = 0; i <= kSteps; ++i) {
    for (int j = 0; j <= kSteps; ++j) {
      const double u = u0 + (u1 - u0) * i / kSteps;
      const double v = v0 + (v1 - v0) * j / kSteps;
      SCOPED_TRACE(std::to_string(u) + ", " + std::to_string(v));
      Vec3 p{};
      Vec3 n{};
      ASSERT_TRUE(model != nullptr ? xtorv::test::evaluateSurface(*model, source, u, v, p, n)
                                   : xtorv::test::evaluateSurface(source, u, v, p, n));
      QIROPoint2D uv(u, v);
      // Changes uv in place from the source's parameters to the kernel's. The source was evaluated
      // at the unmapped u and v above.
      map.apply(uv);
      const VELpar_pos kuv(uv[0], uv[1]);
      expectPoint(pointOf(made.eval_position(kuv)), moved(p, morph, false), tol);
      const QIROPoint3D expected = moved(n, morph, true);
      // Where the source has no normal, as at a degenerate point, there is no direction to
      // compare; the position has been checked by then.
      if (expected.Length() == 0.0) continue;
      QIROPoint3D unit = expected;
      unit.Normalize();
      const VELunit_vector kn = made.eval_normal(kuv);
      const double dot = unit.DotProduct(pointOf(VELvector(kn)));
      // The tolerance applies to the cosine, which is flat near 1: 1e-6 still admits an angle of
      // about 0.0014 radians.
      EXPECT_NEAR(dot, sameSide ? 1.0 : -1.0, normalTol);
    }
  }
}

}  // namespace xtorv2k::test
