// A consumer reads every curve, parameter curve, surface and point of another connector through
// the geometry exporter and the identifiers it was handed; the data must be the object's exact
// definition, and identifiers that name nothing must be refused, never read.
#include "xkern2k/QIROGkGeometryExporter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>

#include "qirobase/QIROPoint2D.h"
#include "qirobase/QIROPoint3DHandle.h"
#include "qirogeometry/Gk_BaseSurface3Handle.h"
#include "qirogeometry/Gk_Cone3Def.h"
#include "qirogeometry/Gk_Ellipsoid3Def.h"
#include "qirogeometry/Gk_OffsetSurface3Def.h"
#include "qirogeometry/Gk_Plane3.h"
#include "qirogeometry/Gk_Plane3Def.h"
#include "qirogeometry/Gk_SpunSurface3Def.h"
#include "qirogeometry/Gk_SurfaceCallback3.h"
#include "qirogeometry/Gk_SweptSurface3Def.h"
#include "qirogeometry/Gk_Torus3Def.h"
#include "qirogeometry/QIROBSCurveDef2D.h"
#include "qirogeometry/QIROBSCurveDef3D.h"
#include "qirogeometry/QIROBaseCurve2D.h"
#include "qirogeometry/QIROBaseCurve2DHandle.h"
#include "qirogeometry/QIROCurve2D.h"
#include "qirogeometry/QIROCurve2DHandle.h"
#include "qirogeometry/QIROCurve3D.h"
#include "qirogeometry/QIROCurveCallback2D.h"
#include "qirogeometry/QIROCurveCallback3D.h"
#include "qirogeometry/QIROEllipseDef3D.h"
#include "qirogeometry/QIROGeometryRegistry.h"
#include "qirogeometry/QIROLine3D.h"
#include "qiroovrel/QIRODocument.h"
#include "qiroovrel/QIROIdentifier.h"
#include "xkern2k/QIRO3DCurveType.h"
#include "xkern2k/QIROParamClosureType.h"
#include "xkern2k/QIROSurfaceType.h"

namespace {
// Puts a persistent identifier into the pointer slot of a QIROIdentifier. The result is a number,
// not an address, and must never be dereferenced. Going through uintptr_t widens the 32 bits with
// zeros, so on a 64-bit platform a genuine identifier always has an empty upper half.
void* nativeOf(std::uint32_t id) {
  return reinterpret_cast<void*>(static_cast<std::uintptr_t>(id));
}

// The result carries only the curve's number and does not keep the curve alive, so the caller must
// hold the handle for as long as it asks about the identifier.
QIROIdentifier curveId(const QIROCurve3DHandle& curve) {
  return QIROIdentifier(nativeOf(curve->GetPersistentIdentifier()),
                        QIROGeometryExporter::QIROGeometryTypeCurve, nullptr, "QIROCurve3D",
                        QIROIdentifierCastHandle());
}

// Works like curveId, with the type and name of a surface; here too the caller has to keep the
// handle.
QIROIdentifier surfaceId(const Gk_Surface3Handle& surface) {
  return QIROIdentifier(nativeOf(surface->GetPersistentIdentifier()),
                        QIROGeometryExporter::QIROGeometryTypeSurface, nullptr, "Gk_Surface3",
                        QIROIdentifierCastHandle());
}

// Lets a raw array filled by the exporter be compared as one point. It reads three doubles from
// the given address, so it also serves for a point in the middle of a control point array.
QIROPoint3D pointOf(const double p[3]) {
  return QIROPoint3D(p[0], p[1], p[2]);
}

// A curve that hands over an ellipse definition.
class EllipseCurve : public QIROBaseCurve3D {
public:
  // The identifier is drawn once per object and stored, so every later call answers the same
  // number for this curve.
  explicit EllipseCurve(const QIROEllipseDef3D& definition)
      : definition_(definition), id_(QIROGeometryRegistry::NewPersistentIdentifier()) {}
  // The overload of doCallback that gets called tells the receiver what kind of curve this is;
  // there is no separate query for the kind on the base curve.
  void traverse(QIROCurveCallback3D* callback) const override { callback->doCallback(definition_); }
  std::uint32_t GetPersistentIdentifier() const override { return id_; }

private:
  QIROEllipseDef3D definition_;
  std::uint32_t id_;
};

// A curve that hands over a B-spline definition.
class SplineCurve : public QIROBaseCurve3D {
public:
  explicit SplineCurve(const QIROBSplineDef3D& definition)
      : definition_(definition), id_(QIROGeometryRegistry::NewPersistentIdentifier()) {}
  void traverse(QIROCurveCallback3D* callback) const override {
    // The definition passed on is a temporary that ends with this statement, so a receiver must
    // copy whatever it needs after the callback returns.
    callback->doCallback(QIROBSCurveDef3D(definition_));
  }
  std::uint32_t GetPersistentIdentifier() const override { return id_; }

private:
  QIROBSplineDef3D definition_;
  std::uint32_t id_;
};

// A curve without a definition and without an approximation.
class OpaqueCurve : public QIROBaseCurve3D {
public:
  // Does not override traverse, so the inherited one runs. The tests use it for the answers
  // without a definition: the kind Unknown and no NURBS data.
  OpaqueCurve() : id_(QIROGeometryRegistry::NewPersistentIdentifier()) {}
  std::uint32_t GetPersistentIdentifier() const override { return id_; }

private:
  std::uint32_t id_;
};

// A surface whose traverse is given by the test.
class ScriptedSurface : public Gk_BaseSurface3 {
public:
  explicit ScriptedSurface(std::function<void(Gk_SurfaceCallback3*)> traverse)
      : traverse_(std::move(traverse)), id_(QIROGeometryRegistry::NewPersistentIdentifier()) {}
  // Runs the test's function anew on each traversal, so objects created inside that function are
  // different ones for every query.
  void traverse(Gk_SurfaceCallback3* callback) const override { traverse_(callback); }
  std::uint32_t GetPersistentIdentifier() const override { return id_; }

private:
  std::function<void(Gk_SurfaceCallback3*)> traverse_;
  std::uint32_t id_;
};

// Wraps the scripted base with the sense set to true and a default map, so the tests of the data
// need not account for a reversal or a change of parameters.
Gk_Surface3Handle scripted(std::function<void(Gk_SurfaceCallback3*)> traverse) {
  return Gk_Surface3::Create(Gk_BaseSurface3Handle(new ScriptedSurface(std::move(traverse))), true,
                             Gk_BiLinMap());
}

class QIROGkGeometryExporterTest : public ::testing::Test {
protected:
  // The document has to stay declared before the exporter: members are constructed in this order
  // and destroyed in reverse, so the document outlives the exporter that points to it.
  QIRODocument document_{"XTorv"};
  QIROGkGeometryExporter exporter_{&document_};
};

TEST_F(QIROGkGeometryExporterTest, IsTheGeometryRepresentation) {
  EXPECT_EQ(exporter_.GetType(), QIRORepTypeGeometry);
  EXPECT_TRUE(exporter_.IsExporter());
  EXPECT_EQ(exporter_.GetDocument(), &document_);
}

TEST_F(QIROGkGeometryExporterTest, CurveKindsComeFromTheirDefinitions) {
  struct Case {
    const char* name;
    QIROBaseCurve3DHandle base;
    int type;
  };
  // Three control points of degree 2 need 3 + 2 + 1 = 6 knots, and multiplicity 3 at both 0 and 1
  // provides them.
  const double points[] = {0, 0, 0, 1, 1, 0, 2, 0, 0};
  const double knots[] = {0.0, 1.0};
  const int multiplicities[] = {3, 3};
  // Circle and Ellipse hand over the same definition class, so only the axis lengths separate
  // them: 2 and 2 make a circle, 2 and 1 an ellipse. A curve without a definition is still a valid
  // curve, answered with Ok and the kind Unknown.
  const Case cases[] = {
      {"Line", QIROBaseCurve3DHandle(new QIROLine3D(QIROPoint3D(), QIROPoint3D(1, 0, 0))),
       QIRO3DCurveTypeLine},
      {"Circle",
       QIROBaseCurve3DHandle(new EllipseCurve(
           QIROEllipseDef3D(QIROPoint3D(), QIROPoint3D(2, 0, 0), QIROPoint3D(0, 2, 0)))),
       QIRO3DCurveTypeCircle},
      {"Ellipse",
       QIROBaseCurve3DHandle(new EllipseCurve(
           QIROEllipseDef3D(QIROPoint3D(), QIROPoint3D(2, 0, 0), QIROPoint3D(0, 1, 0)))),
       QIRO3DCurveTypeEllipse},
      {"BSpline",
       QIROBaseCurve3DHandle(new SplineCurve(
           QIROBSplineDef3D(2, 3, points, 2, knots, multiplicities, nullptr, false))),
       QIRO3DCurveTypeBSpline},
      {"NoDefinition", QIROBaseCurve3DHandle(new OpaqueCurve), QIRO3DCurveTypeUnknown},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The handle lives for one round of the loop, which covers the query made with its identifier.
    const QIROCurve3DHandle curve = QIROCurve3D::Create(c.base, nullptr);
    int type = -1;
    ASSERT_EQ(exporter_.GetCurveType(curveId(curve), type), QIROResult::Ok);
    EXPECT_EQ(type, c.type);
  }
}

TEST_F(QIROGkGeometryExporterTest, ConicDataAreTheDefinitionsAxesAsUnitVectors) {
  // The radius is the length of the axes, 4, and the reference is the first axis divided by it,
  // (0, 0, 1). The normal is the direction of first axis x second axis: (0, 0, 4) x (4, 0, 0) =
  // (0, 16, 0), which gives (0, 1, 0). Swapping the axes would turn it round.
  const QIROCurve3DHandle circle =
      QIROCurve3D::Create(QIROBaseCurve3DHandle(new EllipseCurve(QIROEllipseDef3D(
                              QIROPoint3D(1, 2, 3), QIROPoint3D(0, 0, 4), QIROPoint3D(4, 0, 0)))),
                          nullptr);
  double radius = 0.0;
  double centre[3];
  double reference[3];
  double normal[3];
  ASSERT_EQ(exporter_.GetCircularCurveData(curveId(circle), radius, centre, reference, normal),
            QIROResult::Ok);
  EXPECT_DOUBLE_EQ(radius, 4.0);
  EXPECT_EQ(pointOf(centre), QIROPoint3D(1, 2, 3));
  EXPECT_EQ(pointOf(reference), QIROPoint3D(0, 0, 1));
  EXPECT_EQ(pointOf(normal), QIROPoint3D(0, 1, 0));
  double major = 0.0;
  double minor = 0.0;
  // A circle also answers the query for ellipses, with its radius as the minor one, so a consumer
  // may treat both kinds alike.
  ASSERT_EQ(
      exporter_.GetEllipticalCurveData(curveId(circle), major, minor, centre, reference, normal),
      QIROResult::Ok);
  EXPECT_DOUBLE_EQ(minor, 4.0);

  const QIROCurve3DHandle ellipse =
      QIROCurve3D::Create(QIROBaseCurve3DHandle(new EllipseCurve(QIROEllipseDef3D(
                              QIROPoint3D(), QIROPoint3D(3, 0, 0), QIROPoint3D(0, 1, 0)))),
                          nullptr);
  // The reverse does not hold: axes of length 3 and 1 have no common radius, so the query answers
  // NotFound, and the -1.0 shows that nothing was written.
  radius = -1.0;
  EXPECT_EQ(exporter_.GetCircularCurveData(curveId(ellipse), radius, centre, reference, normal),
            QIROResult::NotFound);
  EXPECT_EQ(radius, -1.0);
  ASSERT_EQ(
      exporter_.GetEllipticalCurveData(curveId(ellipse), major, minor, centre, reference, normal),
      QIROResult::Ok);
  EXPECT_DOUBLE_EQ(major, 3.0);
  EXPECT_DOUBLE_EQ(minor, 1.0);
  double point[3];
  double direction[3];
  EXPECT_EQ(exporter_.GetLinearCurveData(curveId(ellipse), point, direction), QIROResult::NotFound);
}

TEST_F(QIROGkGeometryExporterTest, LineAnswersItsDataItsMapAndItsExactSpline) {
  // The map sends base parameter s to curve parameter t = -s. The base runs from 0 to 3, so the
  // curve runs from -3 to 0, and the derivative changes its sign.
  const Gk_LinMap reversal(-1.0, 0.0, true, true);
  const QIROCurve3DHandle line = QIROCurve3D::Create(
      QIROBaseCurve3DHandle(new QIROLine3D(
          QIROLineDef3D(QIROPoint3D(1, 0, 0), QIROPoint3D(0, 2, 0)), Gk_Domain(0.0, 3.0, 1e-10))),
      &reversal);
  const QIROIdentifier id = curveId(line);
  double point[3];
  double direction[3];
  // The linear data describe the base line and ignore the map. The direction keeps its length of
  // 2, unlike the unit vectors of the conics, because base parameter s lies at point + s *
  // direction.
  ASSERT_EQ(exporter_.GetLinearCurveData(id, point, direction), QIROResult::Ok);
  EXPECT_EQ(pointOf(point), QIROPoint3D(1, 0, 0));
  EXPECT_EQ(pointOf(direction), QIROPoint3D(0, 2, 0));

  double scale = 0.0;
  double offset = 1.0;
  bool reversed = false;
  // These numbers turn a curve parameter into a parameter of the data. The reversal is its own
  // inverse, so this case cannot tell the two directions of mapping apart; the shift in the
  // parameter curve test does.
  ASSERT_EQ(exporter_.GetCurveParameterization(id, scale, offset, reversed), QIROResult::Ok);
  EXPECT_EQ(scale, -1.0);
  EXPECT_EQ(offset, 0.0);
  EXPECT_TRUE(reversed);
  double low = 0.0;
  double high = 0.0;
  ASSERT_EQ(exporter_.GetCurveDomain(id, low, high), QIROResult::Ok);
  EXPECT_EQ(low, -3.0);
  EXPECT_EQ(high, 0.0);
  double position[3];
  double derivative[3];
  // Curve parameter -1 is base parameter 1, so the position is (1, 0, 0) + 1 * (0, 2, 0) = (1, 2,
  // 0). The derivative is the base direction times the scale of -1.
  ASSERT_EQ(exporter_.GetCurveEvalAtParam(id, -1.0, position, derivative), QIROResult::Ok);
  EXPECT_EQ(pointOf(position), QIROPoint3D(1, 2, 0));
  EXPECT_EQ(pointOf(derivative), QIROPoint3D(0, -2, 0));

  // The spline is in the data's parameter (the base's), like the linear data.
  int degree = 0;
  int n = 0;
  int nKnots = 0;
  int closure = 0;
  double* controlPoints = nullptr;
  double* knots = nullptr;
  int* multiplicities = nullptr;
  // The pointer starts at an arbitrary non-null address, so finding null afterwards proves that
  // the exporter wrote it for a spline without weights. It must not be read or released before the
  // call has replaced it.
  double* weights = reinterpret_cast<double*>(&degree);
  ASSERT_EQ(exporter_.GetNurbsCurveData(id, degree, n, controlPoints, nKnots, knots, multiplicities,
                                        weights, closure),
            QIROResult::Ok);
  EXPECT_EQ(degree, 1);
  // The line becomes one segment over the base domain: (1, 0, 0) at 0 and (1, 0, 0) + 3 * (0, 2,
  // 0) = (1, 6, 0) at 3. Degree 1 with two points needs 2 + 1 + 1 = 4 knots, which are 0 and 3
  // taken twice. The count is asserted because the lines below index the arrays.
  ASSERT_EQ(n, 2);
  EXPECT_EQ(pointOf(controlPoints), QIROPoint3D(1, 0, 0));
  EXPECT_EQ(pointOf(controlPoints + 3), QIROPoint3D(1, 6, 0));
  ASSERT_EQ(nKnots, 2);
  EXPECT_EQ(knots[0], 0.0);
  EXPECT_EQ(knots[1], 3.0);
  EXPECT_EQ(multiplicities[0], 2);
  EXPECT_EQ(weights, nullptr);
  EXPECT_EQ(closure, QIROParamClosureTypeOpen);
  // The exporter allocated the arrays, and the caller owes it this call to free them. Null weights
  // are accepted, and the pointers come back as null.
  ASSERT_EQ(exporter_.DeleteNurbsCurveData(controlPoints, knots, multiplicities, weights),
            QIROResult::Ok);
  EXPECT_EQ(controlPoints, nullptr);
  EXPECT_EQ(knots, nullptr);
  EXPECT_EQ(multiplicities, nullptr);
}

TEST_F(QIROGkGeometryExporterTest, SplineDataAreTheDefinitionsArrays) {
  const double points[] = {0, 0, 0, 1, 1, 0, 2, 0, 0};
  const double knotValues[] = {0.0, 1.0};
  const int knotMultiplicities[] = {3, 3};
  // Unequal weights make the spline rational, so this time a weight array must be handed out as
  // well.
  const double weightValues[] = {1.0, 0.5, 1.0};
  const QIROCurve3DHandle curve = QIROCurve3D::Create(
      QIROBaseCurve3DHandle(new SplineCurve(
          QIROBSplineDef3D(2, 3, points, 2, knotValues, knotMultiplicities, weightValues, true))),
      nullptr);
  int degree = 0;
  int n = 0;
  int nKnots = 0;
  int closure = 0;
  double* controlPoints = nullptr;
  double* knots = nullptr;
  int* multiplicities = nullptr;
  double* weights = nullptr;
  ASSERT_EQ(exporter_.GetNurbsCurveData(curveId(curve), degree, n, controlPoints, nKnots, knots,
                                        multiplicities, weights, closure),
            QIROResult::Ok);
  EXPECT_EQ(degree, 2);
  ASSERT_EQ(n, 3);
  // The control points come out as they were given, not multiplied by their weights: the middle
  // one stays (1, 1, 0) although its weight is 0.5.
  for (int i = 0; i < 9; ++i) EXPECT_EQ(controlPoints[i], points[i]);
  ASSERT_NE(weights, nullptr);
  EXPECT_EQ(weights[1], 0.5);
  EXPECT_EQ(multiplicities[1], 3);
  // The closure follows the periodic flag of the definition, although the first and last control
  // points, (0, 0, 0) and (2, 0, 0), differ.
  EXPECT_EQ(closure, QIROParamClosureTypePeriodic);
  exporter_.DeleteNurbsCurveData(controlPoints, knots, multiplicities, weights);
  EXPECT_EQ(weights, nullptr);

  // Without definition and without approximation there are no NURBS data.
  const QIROCurve3DHandle opaque =
      QIROCurve3D::Create(QIROBaseCurve3DHandle(new OpaqueCurve), nullptr);
  // The release above left the pointers null, and a refused query keeps the control points that
  // way, so the caller has nothing to free.
  EXPECT_EQ(exporter_.GetNurbsCurveData(curveId(opaque), degree, n, controlPoints, nKnots, knots,
                                        multiplicities, weights, closure),
            QIROResult::NotFound);
  EXPECT_EQ(controlPoints, nullptr);
}

TEST_F(QIROGkGeometryExporterTest, IdentifiersThatNameNothingAreRefused) {
  // Only the number leaves the block. The one handle to the curve ends with it, so the number then
  // names an object that no longer exists.
  std::uint32_t released = 0;
  {
    const QIROCurve3DHandle gone = QIROCurve3D::Create(
        QIROBaseCurve3DHandle(new QIROLine3D(QIROPoint3D(), QIROPoint3D(1, 0, 0))), nullptr);
    released = gone->GetPersistentIdentifier();
  }
  int local = 0;
  struct Case {
    const char* name;
    QIROIdentifier id;
  };
  // UpperHalfSet carries a real stack address, whose upper 32 bits are normally not zero on a
  // 64-bit platform. It must be refused as a whole: cut down to 32 bits, it could match the number
  // of some unrelated object.
  const Case cases[] = {
      {"Invalid", QIROIdentifier()},
      {"Released",
       QIROIdentifier(nativeOf(released), 22, nullptr, "QIROCurve3D", QIROIdentifierCastHandle())},
      {"NeverMade", QIROIdentifier(nativeOf(0x7654321u), 22, nullptr, "QIROCurve3D",
                                   QIROIdentifierCastHandle())},
      {"UpperHalfSet",
       QIROIdentifier(&local, 22, nullptr, "QIROCurve3D", QIROIdentifierCastHandle())},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int type = -7;
    // InvalidArgument means that the identifier leads to no object. This differs from NotFound,
    // which the other tests get for an existing object of another kind. The -7 must survive each
    // refused query.
    EXPECT_EQ(exporter_.GetCurveType(c.id, type), QIROResult::InvalidArgument);
    EXPECT_EQ(type, -7);
    EXPECT_EQ(exporter_.GetPCurveType(c.id, type), QIROResult::InvalidArgument);
    EXPECT_EQ(exporter_.GetSurfaceType(c.id, type), QIROResult::InvalidArgument);
    // The point query gets identifiers with arbitrary pointer values, so it has to refuse them
    // before reading any coordinates; the fives show that nothing was copied.
    double xyz[3] = {5, 5, 5};
    EXPECT_EQ(exporter_.GetCartesianPointData(c.id, xyz), QIROResult::InvalidArgument);
    EXPECT_EQ(xyz[0], 5.0);
  }
}

TEST_F(QIROGkGeometryExporterTest, PlaneAnswersItsDataItsMapItsNetAndItsNormal) {
  const double u[2] = {0.0, 2.0};
  const double v[2] = {0.0, 1.0};
  // The map crosses the parameters: the surface's u is the base's v, and the surface's v is minus
  // the base's u. The sense is false as well, so the test can tell answers about the base plane
  // from answers about the surface as used.
  const Gk_Surface3Handle plane = Gk_Surface3::Create(
      Gk_BaseSurface3Handle(new Gk_Plane3(
          Gk_Plane3Def(QIROPoint3D(0, 0, 1), QIROPoint3D(2, 0, 0), QIROPoint3D(0, 3, 0)),
          Gk_Span(u, v))),
      false, Gk_BiLinMap(0, 1, 0, 0, -1, 0));
  const QIROIdentifier id = surfaceId(plane);
  int type = 0;
  ASSERT_EQ(exporter_.GetSurfaceType(id, type), QIROResult::Ok);
  EXPECT_EQ(type, QIROSurfaceTypePlane);
  double origin[3];
  double uDirection[3];
  double normal[3];
  // These data describe the base plane, untouched by map and sense: the u direction keeps its
  // length of 2, and the normal is the unit vector of (2, 0, 0) x (0, 3, 0) = (0, 0, 6), pointing
  // up.
  ASSERT_EQ(exporter_.GetPlanarSurfaceData(id, origin, uDirection, normal), QIROResult::Ok);
  EXPECT_EQ(pointOf(origin), QIROPoint3D(0, 0, 1));
  EXPECT_EQ(pointOf(uDirection), QIROPoint3D(2, 0, 0));
  EXPECT_EQ(pointOf(normal), QIROPoint3D(0, 0, 1));

  double d[6];
  bool forward = true;
  // In a crossed map each new parameter depends only on the other old one, so the coefficients at
  // positions 0 and 3 are zero. The sense comes back separately as forward and is not part of the
  // six numbers.
  ASSERT_EQ(exporter_.GetSurfaceParameterization(id, d[0], d[1], d[2], d[3], d[4], d[5], forward),
            QIROResult::Ok);
  EXPECT_EQ(d[0], 0.0);
  EXPECT_EQ(d[3], 0.0);
  EXPECT_FALSE(forward);
  // The six numbers lead from the surface's parameters back to the data's: composed with the
  // surface's own map they give the identity.
  Gk_BiLinMap rebuilt(d[0], d[1], d[2], d[3], d[4], d[5]);
  EXPECT_TRUE(rebuilt.isCross());
  // The point (0.25, 0.5) goes to (0.5, -0.25) and has to come back. The second point lies outside
  // the plane's span, which does not matter for a linear map.
  for (const QIROPoint2D& uv : {QIROPoint2D(0.25, 0.5), QIROPoint2D(-1.0, 2.0)}) {
    QIROPoint2D there = uv;
    Gk_BiLinMap(0, 1, 0, 0, -1, 0).apply(there);
    rebuilt.apply(there);
    EXPECT_EQ(there, uv);
  }

  double spanU[2];
  double spanV[2];
  // The span is given in the surface's parameters: u takes the base's v range of 0 to 1, and v
  // takes the negated u range of 0 to 2, so its limits change places and become -2 and 0.
  ASSERT_EQ(exporter_.GetSurfaceSpan(id, spanU, spanV), QIROResult::Ok);
  EXPECT_EQ(spanU[0], 0.0);
  EXPECT_EQ(spanU[1], 1.0);
  EXPECT_EQ(spanV[0], -2.0);
  EXPECT_EQ(spanV[1], 0.0);

  // The crossed map with one negative scale keeps the frame: du x dv = (0, 3, 0) x (-2, 0, 0)
  // points up like the base normal, and the reversed sense turns the normal down.
  double position[3];
  // Surface parameters (0.5, -1) are base parameters (1, 0.5), so the position is (0, 0, 1) + 1 *
  // (2, 0, 0) + 0.5 * (0, 3, 0) = (2, 1.5, 1).
  ASSERT_EQ(exporter_.GetSurfaceEvalAtParam(id, 0.5, -1.0, position, normal), QIROResult::Ok);
  EXPECT_EQ(pointOf(position), QIROPoint3D(2, 1.5, 1));
  EXPECT_EQ(pointOf(normal), QIROPoint3D(0, 0, -1));

  int uDegree = 0, vDegree = 0, nu = 0, nv = 0, nuKnots = 0, nvKnots = 0, uClosure = 0,
      vClosure = 0;
  double *points = nullptr, *weights = nullptr, *uKnots = nullptr, *vKnots = nullptr;
  int *uMultiplicities = nullptr, *vMultiplicities = nullptr;
  ASSERT_EQ(exporter_.GetNurbsSurfaceData(id, uDegree, vDegree, nu, nv, points, weights, nuKnots,
                                          uKnots, uMultiplicities, nvKnots, vKnots, vMultiplicities,
                                          uClosure, vClosure),
            QIROResult::Ok);
  EXPECT_EQ(uDegree, 1);
  EXPECT_EQ(nu, 2);
  EXPECT_EQ(nv, 2);
  // In the data's parameters: point (iu, iv) at the base's corners.
  EXPECT_EQ(pointOf(points), QIROPoint3D(0, 0, 1));
  // The fourth of the 2 x 2 points starts at double 9 and is the corner at base parameters (2, 1):
  // (0, 0, 1) + 2 * (2, 0, 0) + 1 * (0, 3, 0) = (4, 3, 1).
  EXPECT_EQ(pointOf(points + 3 * 3), QIROPoint3D(4, 3, 1));
  // The u knots end at 2, the limit of the base's u range; in the surface's own parameters u would
  // end at 1. A consumer has to apply the parameterization to go from one to the other.
  EXPECT_EQ(uKnots[1], 2.0);
  EXPECT_EQ(weights, nullptr);
  exporter_.DeleteNurbsSurfaceData(points, weights, uKnots, uMultiplicities, vKnots,
                                   vMultiplicities);
  EXPECT_EQ(points, nullptr);
  EXPECT_EQ(vMultiplicities, nullptr);
}

TEST_F(QIROGkGeometryExporterTest, AnalyticSurfaceKindsAndTheirData) {
  // The circle shared by cylinder and cone has radius 2. The lambdas below capture it by reference
  // and run again on each query, so it must outlive both surfaces; being declared first ensures
  // that.
  const QIROEllipseDef3D base(QIROPoint3D(0, 0, 1), QIROPoint3D(2, 0, 0), QIROPoint3D(0, 2, 0));
  const Gk_Surface3Handle cylinder = scripted([&](Gk_SurfaceCallback3* cb) {
    // A cylinder is a cone definition whose sine is 0 and cosine is 1, so the exporter has to tell
    // the two kinds apart by these values and not by the class.
    cb->doCallback(Gk_Cone3Def(base, 0.0, 1.0, 1.0, true), true);
  });
  const Gk_Surface3Handle cone = scripted([&](Gk_SurfaceCallback3* cb) {
    // Sine 0.5 and cosine sqrt(0.75) belong together, since 0.25 + 0.75 = 1.
    cb->doCallback(Gk_Cone3Def(base, 0.5, std::sqrt(0.75), 1.0, false), true);
  });
  const Gk_Surface3Handle sphere = scripted([](Gk_SurfaceCallback3* cb) {
    // The three axes are perpendicular and all have length 5, which makes the ellipsoid a sphere.
    cb->doCallback(Gk_Ellipsoid3Def(QIROPoint3D(1, 1, 1), QIROPoint3D(0, 5, 0),
                                    QIROPoint3D(-5, 0, 0), QIROPoint3D(0, 0, 5)),
                   true);
  });
  const Gk_Surface3Handle lemon = scripted([](Gk_SurfaceCallback3* cb) {
    // The minor radius of 3 exceeds the major one of 2, so this torus intersects itself. The major
    // radius is the length of (2, 0, 0), and the axis is given with length 3 to show that the
    // answer is brought to length 1.
    cb->doCallback(
        Gk_Torus3Def(QIROPoint3D(), QIROPoint3D(0, 0, 3), QIROPoint3D(2, 0, 0), 3.0, false), true);
  });

  int type = 0;
  double radius = 0.0, angle = 0.0, negatedSine = 0.0;
  double centre[3], reference[3], axis[3];
  ASSERT_EQ(exporter_.GetSurfaceType(surfaceId(cylinder), type), QIROResult::Ok);
  EXPECT_EQ(type, QIROSurfaceTypeCylinder);
  // The reference is (2, 0, 0) scaled to length 1, and the axis is the direction of (2, 0, 0) x
  // (0, 2, 0), straight up.
  ASSERT_EQ(
      exporter_.GetCylindricalSurfaceData(surfaceId(cylinder), radius, centre, reference, axis),
      QIROResult::Ok);
  EXPECT_EQ(radius, 2.0);
  EXPECT_EQ(pointOf(reference), QIROPoint3D(1, 0, 0));
  EXPECT_EQ(pointOf(axis), QIROPoint3D(0, 0, 1));
  // The cylinder is refused as a cone although it is stored as a cone definition, so each surface
  // has just one of the two answers.
  EXPECT_EQ(exporter_.GetConicalSurfaceData(surfaceId(cylinder), radius, angle, negatedSine,
                                            centre, reference, axis),
            QIROResult::NotFound);

  ASSERT_EQ(exporter_.GetSurfaceType(surfaceId(cone), type), QIROResult::Ok);
  EXPECT_EQ(type, QIROSurfaceTypeCone);
  ASSERT_EQ(exporter_.GetConicalSurfaceData(surfaceId(cone), radius, angle, negatedSine, centre,
                                            reference, axis),
            QIROResult::Ok);
  // The sine and cosine are rounded, so the angle is compared with a small tolerance, while the
  // negated sine is the stored 0.5 with its sign changed and compares exactly.
  EXPECT_NEAR(angle, std::asin(0.5), 1e-15);
  EXPECT_EQ(negatedSine, -0.5);
  EXPECT_EQ(pointOf(centre), QIROPoint3D(0, 0, 1));

  double origin[3], pole[3];
  ASSERT_EQ(exporter_.GetSurfaceType(surfaceId(sphere), type), QIROResult::Ok);
  EXPECT_EQ(type, QIROSurfaceTypeSphere);
  ASSERT_EQ(exporter_.GetSphericalSurfaceData(surfaceId(sphere), radius, centre, origin, pole),
            QIROResult::Ok);
  EXPECT_EQ(radius, 5.0);
  // The direction of the parameter origin is the first axis, (0, 5, 0) divided by the radius of 5,
  // and the pole comes from the third axis in the same way.
  EXPECT_EQ(pointOf(origin), QIROPoint3D(0, 1, 0));
  EXPECT_EQ(pointOf(pole), QIROPoint3D(0, 0, 1));

  double major = 0.0, minor = 0.0;
  int toroidalType = 0;
  ASSERT_EQ(exporter_.GetSurfaceType(surfaceId(lemon), type), QIROResult::Ok);
  EXPECT_EQ(type, QIROSurfaceTypeTorus);
  ASSERT_EQ(exporter_.GetToroidalSurfaceData(surfaceId(lemon), major, minor, toroidalType, centre,
                                             reference, axis),
            QIROResult::Ok);
  EXPECT_EQ(major, 2.0);
  EXPECT_EQ(minor, 3.0);
  EXPECT_EQ(toroidalType, 3);
  EXPECT_EQ(pointOf(axis), QIROPoint3D(0, 0, 1));
}

TEST_F(QIROGkGeometryExporterTest, ProfilesAndReferencesStayAnswerableThroughTheirIdentifiers) {
  // Each traversal makes the profile afresh, as wrappers without a cache do; only the exporter
  // keeps it alive after the answer.
  const Gk_Surface3Handle revolved = scripted([](Gk_SurfaceCallback3* cb) {
    // This local handle is gone once the callback returns, so an identifier with a bare number
    // would already name nothing when the consumer asks about it.
    const QIROCurve3DHandle profile = QIROCurve3D::Create(
        QIROBaseCurve3DHandle(new QIROLine3D(QIROPoint3D(1, 0, 0), QIROPoint3D(0, 0, 1))), nullptr);
    cb->doCallback(Gk_SpunSurface3Def(profile, QIROPoint3D(), QIROPoint3D(0, 0, 1), QIROPoint3D(),
                                      Gk_Domain(0.0, 1.0, 1e-10)),
                   true);
  });
  double axisPoint[3], axisDirection[3], third[3];
  QIROIdentifier profile;
  ASSERT_EQ(exporter_.GetRevolvedSurfaceData(surfaceId(revolved), axisPoint, axisDirection, third,
                                             profile),
            QIROResult::Ok);
  EXPECT_EQ(pointOf(axisDirection), QIROPoint3D(0, 0, 1));
  EXPECT_EQ(profile.GetType(), QIROGeometryExporter::QIROGeometryTypeCurve);
  // Unlike the identifiers built by curveId, the ones handed out by the exporter name it as their
  // representation, so a consumer can see whom to ask about the profile.
  EXPECT_EQ(profile.GetRepresentation(), &exporter_);
  int type = 0;
  // The traversal that made the profile has ended by now, so this query succeeds only because the
  // curve was kept alive.
  ASSERT_EQ(exporter_.GetCurveType(profile, type), QIROResult::Ok);
  EXPECT_EQ(type, QIRO3DCurveTypeLine);

  const Gk_Surface3Handle extruded = scripted([](Gk_SurfaceCallback3* cb) {
    cb->doCallback(
        Gk_SweptSurface3Def(QIROCurve3D::Create(QIROBaseCurve3DHandle(new QIROLine3D(
                                                    QIROPoint3D(), QIROPoint3D(1, 0, 0))),
                                                nullptr),
                            QIROPoint3D(0, 0, 7)),
        true);
  });
  double direction[3];
  // The identifier variable is reused and now names the extruded profile. The direction keeps its
  // length of 7, whereas an answer made for a cylinder's axis has length 1.
  ASSERT_EQ(exporter_.GetExtrudedSurfaceData(surfaceId(extruded), direction, profile),
            QIROResult::Ok);
  EXPECT_EQ(pointOf(direction), QIROPoint3D(0, 0, 7));
  EXPECT_EQ(exporter_.GetCurveType(profile, type), QIROResult::Ok);

  const Gk_Surface3Handle offset = scripted([](Gk_SurfaceCallback3* cb) {
    // The reference plane is created inside the callback, so it depends on the exporter for its
    // lifetime just as the profiles do.
    cb->doCallback(
        Gk_OffsetSurface3Def(
            Gk_Surface3::Create(
                Gk_BaseSurface3Handle(new Gk_Plane3(
                    Gk_Plane3Def(QIROPoint3D(), QIROPoint3D(1, 0, 0), QIROPoint3D(0, 1, 0)),
                    Gk_Span())),
                true, Gk_BiLinMap()),
            0.25),
        true);
  });
  double distance = 0.0;
  QIROIdentifier reference;
  ASSERT_EQ(exporter_.GetSurfaceType(surfaceId(offset), type), QIROResult::Ok);
  EXPECT_EQ(type, QIROSurfaceTypeOffset);
  ASSERT_EQ(exporter_.GetOffsetSurfaceData(surfaceId(offset), distance, reference), QIROResult::Ok);
  EXPECT_EQ(distance, 0.25);
  // The answered identifier can go straight into the surface queries, so a consumer can follow an
  // offset down to the surface it is based on.
  ASSERT_EQ(exporter_.GetSurfaceType(reference, type), QIROResult::Ok);
  EXPECT_EQ(type, QIROSurfaceTypePlane);

  // Asking a plane for revolved data answers nothing.
  EXPECT_EQ(exporter_.GetRevolvedSurfaceData(reference, axisPoint, axisDirection, third, profile),
            QIROResult::NotFound);
}

// A parameter curve that hands over its B-spline definition.
class SplinePCurve : public QIROBaseCurve2D {
public:
  explicit SplinePCurve(const QIROBSplineDef2D& definition)
      : definition_(definition), id_(QIROGeometryRegistry::NewPersistentIdentifier()) {}
  // Hands over a temporary definition, as SplineCurve does in space, but through the callback for
  // parameter curves.
  void traverse(QIROCurveCallback2D* callback) const override {
    callback->doCallback(QIROBSCurveDef2D(definition_));
  }
  std::uint32_t GetPersistentIdentifier() const override { return id_; }

private:
  QIROBSplineDef2D definition_;
  std::uint32_t id_;
};

TEST_F(QIROGkGeometryExporterTest, ParameterCurvesAnswerTheirSplineInTwoNumbersPerPoint) {
  // Three points with two coordinates each; in a parameter plane there is no third number, so the
  // arrays have 6 entries instead of 9.
  const double points[] = {0, 0, 0.5, 1, 1, 1};
  const double knotValues[] = {0.0, 2.0};
  const int knotMultiplicities[] = {3, 3};
  // The map adds 5, so the spline's range of 0 to 2 is used as 5 to 7 on the coedge. Unlike a
  // reversal, a shift differs from its inverse, and the sign of the offset below shows which
  // direction the exporter answers.
  const Gk_LinMap shift(1.0, 5.0);
  const QIROCurve2DHandle pcurve =
      QIROCurve2D::Create(QIROBaseCurve2DHandle(new SplinePCurve(QIROBSplineDef2D(
                              2, 3, points, 2, knotValues, knotMultiplicities, nullptr, false))),
                          &shift);
  // The identifier is built by hand because curveId takes a space curve and stamps its result with
  // that type.
  const QIROIdentifier id(nativeOf(pcurve->GetPersistentIdentifier()),
                          QIROGeometryExporter::QIROGeometryTypePCurve, nullptr, "QIROCurve2D",
                          QIROIdentifierCastHandle());
  int type = 0;
  ASSERT_EQ(exporter_.GetPCurveType(id, type), QIROResult::Ok);
  EXPECT_EQ(type, QIROPCurveTypeBSpline);
  double scale = 0.0, offset = 0.0;
  bool reversed = true;
  ASSERT_EQ(exporter_.GetPCurveParameterization(id, scale, offset, reversed), QIROResult::Ok);
  // From the coedge's parameter back to the spline's: the shift of 5 undone.
  EXPECT_EQ(scale, 1.0);
  EXPECT_EQ(offset, -5.0);
  EXPECT_FALSE(reversed);
  int degree = 0, n = 0, nKnots = 0, closure = 0;
  double *controlPoints = nullptr, *knots = nullptr, *weights = nullptr;
  int* multiplicities = nullptr;
  ASSERT_EQ(exporter_.GetNurbsPCurveData(id, degree, n, controlPoints, nKnots, knots,
                                         multiplicities, weights, closure),
            QIROResult::Ok);
  ASSERT_EQ(n, 3);
  // The loop reads two doubles per point. A consumer that stepped by three, as for space curves,
  // would run past the end of this array.
  for (int i = 0; i < 6; ++i) EXPECT_EQ(controlPoints[i], points[i]);
  // The last knot is 2 and not 7, because the spline stays in its own parameter and the shift is
  // reported only through the parameterization.
  EXPECT_EQ(knots[1], 2.0);
  exporter_.DeleteNurbsPCurveData(controlPoints, knots, multiplicities, weights);
  EXPECT_EQ(knots, nullptr);
}

TEST_F(QIROGkGeometryExporterTest, PointsAreAnsweredWhileTheirHolderRegistersThem) {
  // Points work differently from curves and surfaces: the identifier holds the real address of the
  // point, so the exporter needs the registry to know whether that address may be read.
  QIROPoint3DHandle point(new QIROPoint3D(4, 5, 6));
  QIROGeometryRegistry::RegisterPoint(point);
  const QIROIdentifier id(point.Get(), QIROGeometryExporter::QIROGeometryTypePoint, nullptr,
                          "Tv_Point", QIROIdentifierCastHandle());
  double xyz[3];
  ASSERT_EQ(exporter_.GetCartesianPointData(id, xyz), QIROResult::Ok);
  EXPECT_EQ(pointOf(xyz), QIROPoint3D(4, 5, 6));
  // The handle still owns the point here, so its memory is valid, yet the query must be refused.
  // Registration alone decides, and a holder has to unregister a point before giving it up.
  QIROGeometryRegistry::UnregisterPoint(point.Get());
  EXPECT_EQ(exporter_.GetCartesianPointData(id, xyz), QIROResult::InvalidArgument);
}
}  // namespace
