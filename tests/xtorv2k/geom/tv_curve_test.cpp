// The 3D curve wrapper over kernel lines, circles, ellipses, intersection curves and a curve
// without exact definition: delegation against closed forms, traversal into a recording
// callback, B-splines over domains, use counting of the wrapped entity and clones.
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "geom/tv_curve.h"
#include "qirobase/QIROAffine3D.h"
#include "qirobase/QIROBox3D.h"
#include "qirobase/QIROMorph3D.h"
#include "qirobase/QIROValue.h"
#include "qirogeometry/QIROBSCurveDef3D.h"
#include "qirogeometry/QIROCurveCallback3D.h"
#include "qirogeometry/QIROCurve3D.h"
#include "qirogeometry/QIROCurve3DHandle.h"
#include "qirogeometry/QIROCurveDerivatives3D.h"
#include "qirogeometry/QIROEllipseDef3D.h"
#include "qirogeometry/QIROGeometryRegistry.h"
#include "qirogeometry/QIROIntersectionCurveDef3D.h"
#include "qirogeometry/QIROLineDef3D.h"
#include "qirogeometry/QIROSPCurveDef3D.h"
#include "qirotorvbase/Tv_OptionDoc.h"
#include "tplgy/tv_curvetag.h"
#include "veltorv/CURVE.h"
#include "veltorv/DEGENERATE.h"
#include "veltorv/ELLIPSE.h"
#include "veltorv/INTCURVE.h"
#include "veltorv/STRAIGHT.h"
#include "veltorv/bs3_curve.h"
#include "veltorv/degenerate_curve.h"
#include "veltorv/entity_registry.h"
#include "veltorv/intcurve.h"
#include "veltorv/straight.h"
#include "xtorv2k/geom/geom_test_kit.h"

namespace {

using xtorv2k::test::AssertionRecorder;
using xtorv2k::test::arcLength;
using xtorv2k::test::evalDef;
using xtorv2k::test::expectPoint;

const double kPi = std::acos(-1.0);

// The cast changes the type but not the address, so the tests can compare tags with curve pointers
// to decide whether two wrappers share an entity.
Tv_CurveTag* asTag(CURVE* c) { return reinterpret_cast<Tv_CurveTag*>(c); }
CURVE* asCurve(Tv_CurveTag* t) { return reinterpret_cast<CURVE*>(t); }

// C(t) = (1 + 2t, 2, 3).
CURVE* makeLine() {
  // The direction is a unit vector and the last argument is the speed, so t = 1 lands on (3, 2,
  // 3).
  return new STRAIGHT(straight(VELposition(1, 2, 3), VELunit_vector(1, 0, 0), 2.0));
}
// C(t) = (1 + 2 cos t, 1 + 2 r sin t, 0).
CURVE* makeEllipse(double ratio) {
  // The second axis is normal x major, along +y, with length 2 * ratio. A ratio above 1 therefore
  // makes the given major vector the shorter axis: ratio 2 gives semi-axes 2 in x and 4 in y.
  return new ELLIPSE(VELposition(1, 1, 0), VELunit_vector(0, 0, 1), VELvector(2, 0, 0), ratio);
}
// The quadratic Bezier arc B(t) = (1-t)^2 (0,0,0) + 2t(1-t) (1,2,0) + t^2 (2,0,1), t in [0, 1].
CURVE* makeIntcurve() {
  const VELposition pts[3] = {VELposition(0, 0, 0), VELposition(1, 2, 0), VELposition(2, 0, 1)};
  // Triple end knots clamp the arc, so it starts at the first pole and ends at the last.
  const double knots[6] = {0, 0, 0, 1, 1, 1};
  bs3_curve b = bs3_curve_from_ctrlpts(2, 0, 0, 0, 3, pts, nullptr, 1e-10, 6, knots, 1e-10);
  return new INTCURVE(intcurve(b, 0.01));
}

// One kernel curve with its expected type and closed forms. The point and derivative are written
// out by hand, so agreement with the wrapper is not the kernel agreeing with itself.
struct CurveCase {
  std::string name;
  std::function<CURVE*()> make;
  QIROCurveType::Enum type;
  std::function<QIROPoint3D(double)> point;
  std::function<QIROPoint3D(double)> deriv;
  double t0, t1;  // a finite piece of the curve to sample
};

std::vector<CurveCase> curveCases() {
  // The inner lambda must capture r by value, because it is stored in a case and outlives this
  // call's parameter.
  auto ellipsePoint = [](double r) {
    return [r](double t) { return QIROPoint3D(1 + 2 * std::cos(t), 1 + 2 * r * std::sin(t), 0); };
  };
  auto ellipseDeriv = [](double r) {
    return [r](double t) { return QIROPoint3D(-2 * std::sin(t), 2 * r * std::cos(t), 0); };
  };
  return {
      {"line", makeLine, QIROCurveType::Line, [](double t) { return QIROPoint3D(1 + 2 * t, 2, 3); },
       [](double) { return QIROPoint3D(2, 0, 0); }, -1.0, 1.5},
      {"circle", [] { return makeEllipse(1.0); }, QIROCurveType::Circle, ellipsePoint(1.0),
       ellipseDeriv(1.0), 0.0, kPi / 2},
      {"ellipse", [] { return makeEllipse(0.5); }, QIROCurveType::Ellipse, ellipsePoint(0.5),
       ellipseDeriv(0.5), -2.0, 1.0},
      {"intersection curve", makeIntcurve, QIROCurveType::BSpline,
       [](double t) {
         // The x terms add up to 2t, hence the constant 2 in the derivative below. At t = 0.5 the
         // point is (1, 1, 0.25).
         return QIROPoint3D(2 * t * (1 - t) + 2 * t * t, 4 * t * (1 - t), t * t);
       },
       [](double t) { return QIROPoint3D(2, 4 - 8 * t, 2 * t); }, 0.0, 1.0},
  };
}

// Records which definition a traversal handed over.
class RecordingCallback : public QIROCurveCallback3D {
public:
  void doCallback(const QIROSPCurveDef3D&) override { calls.push_back("sp"); }
  void doCallback(const QIROIntersectionCurveDef3D&) override { calls.push_back("intersection"); }
  void doCallback(const QIROBSCurveDef3D& def) override {
    calls.push_back("bspline");
    // The definition is copied, as are the ellipse and the line below, so a test can read it after
    // the traversed wrapper has gone.
    bspline = def.getBSplineDef();
  }
  void doCallback(const QIROEllipseDef3D& def) override {
    calls.push_back("ellipse");
    ellipse = def;
  }
  void doCallback(const QIROLineDef3D& def) override {
    calls.push_back("line");
    line = def;
  }
  void doDefaultCallback(const QIROBaseCurve3D* curve) override {
    calls.push_back("default");
    defaulted = curve;
  }

  std::vector<std::string> calls;
  QIROLineDef3D line;
  QIROEllipseDef3D ellipse;
  QIROBSplineDef3D bspline;
  const QIROBaseCurve3D* defaulted = nullptr;
};

// Handles made in a test body are destroyed before TearDown compares the live entity count, so a
// curve that a wrapper failed to release shows up as a failure.
class BaseCurveTest : public xtorv2k::test::NoLeakDefaultOptionsTest {
protected:
  // A wrapper holding the only use of a fresh curve: the curve goes with the handle.
  static QIROBaseCurve3DHandle wrap(CURVE* c, const Gk_Domain& d = Gk_Domain()) {
    return QIROBaseCurve3DHandle(new Tv_BaseCurve(asTag(c), d));
  }
};

// Runs each curve through evaluation with and without derivatives, inversion, length and bounding
// box, always against the closed forms of its case.
TEST_F(BaseCurveTest, DelegatesEvaluationFootPointsAndLengthToTheCurve) {
  for (const CurveCase& c : curveCases()) {
    SCOPED_TRACE(c.name);
    QIROBaseCurve3DHandle w = wrap(c.make());
    EXPECT_EQ(w->GetQIROCurveType(), c.type);
    for (int i = 0; i <= 4; ++i) {
      const double t = c.t0 + (c.t1 - c.t0) * i / 4;
      SCOPED_TRACE(t);
      expectPoint(w->eval(t, nullptr), c.point(t), 1e-9);
      QIROCurveDerivatives3D d(2);
      expectPoint(w->eval(t, &d), c.point(t), 1e-9);
      expectPoint(d[0], c.point(t), 1e-9);
      expectPoint(d[1], c.deriv(t), 1e-9);
    }
    // A point pushed off the curve square to its tangent has its foot where it started.
    const double tm = 0.5 * (c.t0 + c.t1);
    // The cross product with z is square to the tangent but vanishes for a tangent along z. The
    // fallback to x keeps Normalize from receiving a zero vector.
    QIROPoint3D side = c.deriv(tm).VectorProduct(QIROPoint3D(0, 0, 1));
    if (side.Length() < 1e-9) side = c.deriv(tm).VectorProduct(QIROPoint3D(1, 0, 0));
    side.Normalize();
    QIROCurveDerivatives3D foot(2);
    // The push of 0.05 is small beside the curves' radii of curvature, so the starting point
    // remains the nearest one and tm is the only right answer.
    EXPECT_NEAR(w->invert(c.point(tm) + side * 0.05, &foot), tm, 1e-7);
    expectPoint(foot[0], c.point(tm), 1e-7);

    // The reference integrates the speed of the closed form. For the line it is 2 * (1.5 - (-1)) =
    // 5, and for the quarter circle of radius 2 it is pi.
    EXPECT_NEAR(w->length(Gk_Domain(c.t0, c.t1, 0.0)), arcLength(c.deriv, c.t0, c.t1), 1e-6);

    // The box holds the piece and is not the whole model space.
    QIROBox3D box;
    ASSERT_TRUE(w->GetBoundingBox(Gk_Domain(c.t0, c.t1, 0.0), box).isSuccess());
    for (int i = 0; i <= 16; ++i) {
      const QIROPoint3D p = c.point(c.t0 + (c.t1 - c.t0) * i / 16);
      // The slack of 1e-9 allows for rounding where the curve touches a face of the box.
      for (int k = 0; k < 3; ++k) {
        EXPECT_GE(p[k], box.low()[k] - 1e-9);
        EXPECT_LE(p[k], box.high()[k] + 1e-9);
      }
    }
    // The largest tight box here belongs to the line, with a diagonal of 5, so a limit of 10
    // tolerates a loosely fitting box.
    EXPECT_LT((box.high() - box.low()).Length(), 10.0);
  }
}

TEST_F(BaseCurveTest, ParameterScaleAndPrincipalRangeComeFromTheCurve) {
  QIROBaseCurve3DHandle line = wrap(makeLine());
  double s = 0.0;
  EXPECT_TRUE(line->GetParamScale(s));
  EXPECT_EQ(s, 2.0);
  // An unbounded range reports 0 for both ends, not infinities, so the end condition has to be
  // read before low and high mean anything.
  const Gk_Domain lineRange = line->principalRange();
  EXPECT_EQ(lineRange.endCondition(), Gk_Domain::Unbounded);
  EXPECT_EQ(lineRange.low(), 0.0);
  EXPECT_EQ(lineRange.high(), 0.0);

  QIROBaseCurve3DHandle circle = wrap(makeEllipse(1.0));
  // The odd starting value shows that a refused query leaves the caller's variable as it was.
  double untouched = 7.0;
  EXPECT_FALSE(circle->GetParamScale(untouched));
  EXPECT_EQ(untouched, 7.0);
  const Gk_Domain circleRange = circle->principalRange();
  EXPECT_EQ(circleRange.endCondition(), Gk_Domain::Bounded);
  // Only the width of the period is checked, so the test does not depend on where the range
  // starts.
  EXPECT_NEAR(circleRange.high() - circleRange.low(), 2 * kPi, 1e-12);
}

TEST_F(BaseCurveTest, TraverseHandsOverTheExactDefinitionOfEachKind) {
  struct Case {
    std::string name;
    std::function<CURVE*()> make;
    std::string call;
  };
  // Circles arrive through the ellipse callback, as there is no separate one for them. The
  // degenerate curve has no exact definition and falls to the default callback, which receives the
  // wrapper itself.
  const std::vector<Case> cases = {
      {"line", makeLine, "line"},
      {"circle", [] { return makeEllipse(1.0); }, "ellipse"},
      {"ellipse", [] { return makeEllipse(0.5); }, "ellipse"},
      {"wide ellipse", [] { return makeEllipse(2.0); }, "ellipse"},
      {"intersection curve", makeIntcurve, "bspline"},
      {"degenerate curve", [] { return new DEGENERATE(degenerate_curve(VELposition(1, 1, 1))); },
       "default"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QIROBaseCurve3DHandle w = wrap(c.make());
    RecordingCallback cb;
    w->traverse(&cb);
    // Comparing the whole list also proves that the traversal made exactly one call.
    ASSERT_EQ(cb.calls, std::vector<std::string>{c.call});
    if (c.call == "default") {
      EXPECT_EQ(cb.defaulted, w.Get());
    }
    w->traverse(nullptr);  // nothing to hand over to
  }

  // The definitions reproduce the curves: line root + t dir, ellipse centre + cos major + sin minor.
  RecordingCallback line;
  // The temporary wrapper and its curve are gone once this statement ends; the checks read the
  // callback's own copies.
  wrap(makeLine())->traverse(&line);
  expectPoint(line.line.getRoot(), QIROPoint3D(1, 2, 3), 1e-12);
  expectPoint(line.line.getDirection(), QIROPoint3D(2, 0, 0), 1e-12);

  // One ratio below 1 and one above it cover both cases of which kernel axis is the longer.
  for (double r : {0.5, 2.0}) {
    SCOPED_TRACE(r);
    RecordingCallback e;
    wrap(makeEllipse(r))->traverse(&e);
    // The framework's angle may start at the other axis; the traced point set is the same and
    // the sense is kept (major x minor along +z).
    const QIROPoint3D n = e.ellipse.getMajorAxis().VectorProduct(e.ellipse.getMinorAxis());
    EXPECT_GT(n[2], 0.0);
    for (double a : {0.0, 0.9, 2.5}) {
      const QIROPoint3D p = e.ellipse.getCentre() + e.ellipse.getMajorAxis() * std::cos(a) +
                            e.ellipse.getMinorAxis() * std::sin(a);
      // Dividing by the semi-axes maps the ellipse to the unit circle, so the check holds
      // whichever axis the angle starts from. With r = 2, major (0, 4, 0) and minor (-2, 0, 0),
      // angle 0 gives the point (1, 5), hence x = 0 and y = 1.
      const double x = (p[0] - 1) / 2, y = (p[1] - 1) / (2 * r);
      EXPECT_NEAR(x * x + y * y, 1.0, 1e-12);
    }
  }

  RecordingCallback b;
  wrap(makeIntcurve())->traverse(&b);
  // A fatal check, because evalDef below indexes the poles and an empty definition would give it
  // nothing to read.
  ASSERT_EQ(b.bspline.getPolygon().size(), 3);
  for (double t : {0.0, 0.3, 1.0}) {
    expectPoint(evalDef(b.bspline, t),
                QIROPoint3D(2 * t * (1 - t) + 2 * t * t, 4 * t * (1 - t), t * t), 1e-12);
  }
}

TEST_F(BaseCurveTest, BSplineOverADomainFollowsTheCurveThere) {
  struct Case {
    std::string name;
    std::function<CURVE*()> make;
    std::function<QIROPoint3D(double)> point;
    double t0, t1;
    // Lines and polynomial arcs can be reproduced almost exactly, but a polynomial spline can only
    // approximate a circle, so those cases get 1e-3.
    double tol;
  };
  const std::vector<Case> cases = {
      {"line", makeLine, [](double t) { return QIROPoint3D(1 + 2 * t, 2, 3); }, 0.5, 2.0, 1e-12},
      {"circle arc", [] { return makeEllipse(1.0); },
       [](double t) { return QIROPoint3D(1 + 2 * std::cos(t), 1 + 2 * std::sin(t), 0); }, 0.2,
       2.0, 1e-3},
      {"circle over one and a half turns", [] { return makeEllipse(1.0); },
       [](double t) { return QIROPoint3D(1 + 2 * std::cos(t), 1 + 2 * std::sin(t), 0); }, 0.0,
       3 * kPi, 1e-3},
      {"intersection piece", makeIntcurve,
       [](double t) {
         return QIROPoint3D(2 * t * (1 - t) + 2 * t * t, 4 * t * (1 - t), t * t);
       },
       0.25, 0.75, 1e-10},
      {"reversed intersection piece",
       [] {
         CURVE* c = makeIntcurve();
         // Negating before the wrapper is made lets the test see a curve whose parameters are all
         // negative, with the range [-1, 0].
         asTag(c)->negate();  // now runs over [-1, 0] as B(-t)
         return c;
       },
       [](double t) {
         // This is the arc with -t put in for t. At t = -0.5 it gives (1, 1, 0.25), the same point
         // as the forward arc at 0.5.
         return QIROPoint3D(-2 * t * (1 + t) + 2 * t * t, -4 * t * (1 + t), t * t);
       },
       -0.75, -0.25, 1e-10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Gk_Domain d(c.t0, c.t1, 0.0);
    // The wrapper gets the same domain that is passed explicitly below, so both forms of bspline
    // must meet the same expectations.
    QIROBaseCurve3DHandle w = wrap(c.make(), d);
    // Both forms: over a given domain, and over the wrapper's own.
    for (const QIROBSplineDef3D& def : {w->bspline(d, 1e-6, nullptr), w->bspline(1e-6, nullptr)}) {
      ASSERT_TRUE(def.isDefined());
      EXPECT_FALSE(def.isRational());  // a polynomial refit unless rational splines are asked for
      EXPECT_NEAR(def.domain().low(), c.t0, 1e-12);
      EXPECT_NEAR(def.domain().high(), c.t1, 1e-12);
      // Both ends are sampled as well, since a conversion may fit the interior and still miss the
      // end points.
      for (int i = 0; i <= 20; ++i) {
        const double t = c.t0 + (c.t1 - c.t0) * i / 20;
        expectPoint(evalDef(def, t), c.point(t), c.tol);
      }
    }
  }
}

TEST_F(BaseCurveTest, RationalSplinesOptionGivesTheExactArc) {
  // The option outlives this statement and would change later conversions; the fixture resets it
  // after the test.
  ASSERT_TRUE(Tv_OptionDoc::Set("SplineAsRational", QIROValue(true)));
  QIROBaseCurve3DHandle w = wrap(makeEllipse(1.0));
  const QIROBSplineDef3D def = w->bspline(Gk_Domain(0.0, kPi / 2, 0.0), 1e-6, nullptr);
  ASSERT_TRUE(def.isDefined());
  EXPECT_TRUE(def.isRational());
  EXPECT_NEAR(def.domain().low(), 0.0, 1e-12);
  EXPECT_NEAR(def.domain().high(), kPi / 2, 1e-12);
  expectPoint(evalDef(def, 0.0), QIROPoint3D(3, 1, 0), 1e-9);
  expectPoint(evalDef(def, kPi / 2), QIROPoint3D(1, 3, 0), 1e-9);
  for (int i = 1; i < 10; ++i) {
    const QIROPoint3D p = evalDef(def, kPi / 2 * i / 10);
    // Inside the arc only the distance from the centre is checked. A rational arc lies exactly on
    // the circle but need not move at a constant angular speed, so its points can differ from
    // those at the same angle.
    EXPECT_NEAR((p - QIROPoint3D(1, 1, 0)).Length(), 2.0, 1e-9);
  }
}

TEST_F(BaseCurveTest, BadDomainsGiveNoBSpline) {
  QIROBaseCurve3DHandle w = wrap(makeEllipse(0.5));
  const double nan = std::nan("");
  // Covers a bound that is not a number, limits in the wrong order and a range without ends. Each
  // must yield an undefined definition, not a spline over some substituted range.
  for (const Gk_Domain& d : {Gk_Domain(nan, 1.0, 0.0), Gk_Domain(2.0, 1.0, 0.0),
                             Gk_Domain(Gk_Domain::Unbounded, -INFINITY, INFINITY, 0.0)}) {
    EXPECT_FALSE(w->bspline(d, 1e-6, nullptr).isDefined());
  }
}

TEST_F(BaseCurveTest, UsesOfTheCurveFollowTheWrappersAndTheirHandles) {
  // The raw pointer is kept to watch the use count from outside. After the block it serves only as
  // a key for the registry lookup and must not be dereferenced.
  CURVE* c = makeEllipse(1.0);
  {
    QIROBaseCurve3DHandle h(new Tv_BaseCurve(asTag(c), Gk_Domain(0.0, 1.0, 0.0)));
    EXPECT_EQ(c->use_count(), 1);
    {
      QIROBaseCurve3DHandle second = h;  // the same wrapper: no new use
      EXPECT_EQ(c->use_count(), 1);
      // Copying the wrapper itself, unlike copying a handle, adds a use of the curve. The copy is
      // destroyed before the handles, so the count is back at 1 after the inner block.
      const Tv_BaseCurve copy(*static_cast<Tv_BaseCurve*>(h.Get()));  // a second wrapper
      EXPECT_EQ(c->use_count(), 2);
      EXPECT_EQ(copy.getTag(), asTag(c));
      EXPECT_EQ(copy.getDomain().high(), 1.0);
    }
    EXPECT_EQ(c->use_count(), 1);
    EXPECT_TRUE(is_live_entity(c));
  }
  // The last handle took the last use: the kernel lost the curve.
  EXPECT_FALSE(is_live_entity(c));

  // A curve still used by an edge outlives its wrappers.
  CURVE* kept = makeLine();
  // This extra use plays the part of the edge. The temporary wrapper in the next statement adds a
  // second and gives it back when the statement ends.
  asTag(kept)->raiseRef();
  wrap(kept);
  EXPECT_EQ(kept->use_count(), 1);
  // Dropping the last use removes the entity; otherwise the fixture would count it as a leak.
  asTag(kept)->lowerRef();
  EXPECT_FALSE(is_live_entity(kept));
}

TEST_F(BaseCurveTest, CloneWrapsANewCurveEntityOfTheSameGeometry) {
  CURVE* c = makeEllipse(0.5);
  QIROBaseCurve3DHandle w = wrap(c, Gk_Domain(-1.0, 2.0, 0.0));
  // Taken after the original is wrapped, so the difference below counts just what clone creates.
  const int live = live_entity_count();
  {
    QIROBaseCurve3DHandle twin = w->clone();
    ASSERT_TRUE(twin.IsValid());
    EXPECT_EQ(live_entity_count(), live + 1);
    Tv_CurveTag* twinTag = static_cast<Tv_BaseCurve*>(twin.Get())->getTag();
    ASSERT_NE(twinTag, nullptr);
    // A different tag, with one use on each side, shows that the twin owns a new entity and does
    // not share the original.
    EXPECT_NE(twinTag, asTag(c));
    EXPECT_EQ(asCurve(twinTag)->use_count(), 1);
    EXPECT_EQ(c->use_count(), 1);
    EXPECT_EQ(twin->getDomain().low(), -1.0);
    EXPECT_EQ(twin->getDomain().high(), 2.0);
    expectPoint(twin->eval(0.8, nullptr), w->eval(0.8, nullptr), 1e-12);
    EXPECT_NE(twin->GetPersistentIdentifier(), w->GetPersistentIdentifier());
  }
  EXPECT_EQ(live_entity_count(), live);
}

TEST_F(BaseCurveTest, WrappersOfOneCurveOverTwoRangesResolveToTheirOwnRange) {
  // Two edges split from one edge share its curve; each edge's framework curve must be found
  // again by its own identifier, not by the other's.
  CURVE* shared = makeLine();
  // Both wrappers hold the same tag, so an identifier derived from the tag alone would be equal
  // for both and a lookup could return the wrong range.
  const QIROCurve3DHandle first =
      QIROCurve3D::Create(QIROBaseCurve3DHandle(new Tv_BaseCurve(asTag(shared), Gk_Domain(0.0, 1.0, 0.0))), nullptr);
  const QIROCurve3DHandle second =
      QIROCurve3D::Create(QIROBaseCurve3DHandle(new Tv_BaseCurve(asTag(shared), Gk_Domain(1.0, 3.0, 0.0))), nullptr);
  ASSERT_NE(first->GetPersistentIdentifier(), 0u);
  ASSERT_NE(first->GetPersistentIdentifier(), second->GetPersistentIdentifier());
  const QIROCurve3DHandle foundFirst = QIROGeometryRegistry::FindCurve3D(first->GetPersistentIdentifier());
  const QIROCurve3DHandle foundSecond = QIROGeometryRegistry::FindCurve3D(second->GetPersistentIdentifier());
  ASSERT_TRUE(foundFirst.IsValid());
  ASSERT_TRUE(foundSecond.IsValid());
  // The upper limits 1 and 3 tell the two results apart, since the underlying line is the same.
  EXPECT_EQ(foundFirst->getDomain().high(), 1.0);
  EXPECT_EQ(foundSecond->getDomain().high(), 3.0);
  // Without a tag there is nothing to name.
  EXPECT_EQ(Tv_BaseCurve(nullptr, Gk_Domain(0.0, 1.0, 0.0)).GetPersistentIdentifier(), 0u);
}

TEST_F(BaseCurveTest, ApplyIsReportedAndLeavesTheCurveAlone) {
  QIROBaseCurve3DHandle w = wrap(makeLine());
  // Created after the wrapper, so it records only what happens from here on. The comparison below
  // then demands exactly one report from apply.
  AssertionRecorder asserts;
  w->apply(QIROMorph3D(QIROAffine3D(), QIROPoint3D(0, 0, 10), 1.0));
  EXPECT_EQ(asserts.files(), std::vector<std::string>{"tv_curve"});
  expectPoint(w->eval(0.0, nullptr), QIROPoint3D(1, 2, 3), 1e-12);
}

TEST_F(BaseCurveTest, IdentifierIsTheWrappersOwnAndNothingWithoutATag) {
  CURVE* c = makeLine();
  QIROBaseCurve3DHandle w = wrap(c);
  const std::uint32_t id = w->GetPersistentIdentifier();
  EXPECT_NE(id, 0u);
  EXPECT_EQ(w->GetPersistentIdentifier(), id);
  // A copy shares the curve but gets an identifier of its own, while repeated calls on one wrapper
  // keep returning the same value.
  EXPECT_NE(Tv_BaseCurve(*static_cast<Tv_BaseCurve*>(w.Get())).GetPersistentIdentifier(), id);
  EXPECT_EQ(w->getSnapper(), nullptr);

  // A wrapper without a curve must still answer: it keeps its domain, reports an unknown type and
  // zero length, and leaves output arguments alone.
  QIROBaseCurve3DHandle none(new Tv_BaseCurve(nullptr, Gk_Domain(0.0, 3.0, 0.0)));
  EXPECT_EQ(none->GetPersistentIdentifier(), 0u);
  EXPECT_EQ(none->GetQIROCurveType(), QIROCurveType::Unknown);
  EXPECT_EQ(none->getDomain().high(), 3.0);
  EXPECT_EQ(none->length(Gk_Domain(0.0, 1.0, 0.0)), 0.0);
  double s = 5.0;
  EXPECT_FALSE(none->GetParamScale(s));
  EXPECT_EQ(s, 5.0);
  // Not even the default callback is made, unlike for a curve that merely has no exact definition.
  RecordingCallback cb;
  none->traverse(&cb);
  EXPECT_TRUE(cb.calls.empty());
  // Cloning a wrapper without a tag yields a valid handle to another wrapper without an
  // identifier, not an empty handle.
  QIROBaseCurve3DHandle twin = none->clone();
  ASSERT_TRUE(twin.IsValid());
  EXPECT_EQ(twin->GetPersistentIdentifier(), 0u);
}

}  // namespace
