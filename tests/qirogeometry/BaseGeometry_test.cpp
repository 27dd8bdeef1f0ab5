// The base classes answer "not supported" for what a derived class does not give, and supply
// the framework's own Newton foot-point search that works for any curve or surface through its
// evaluation alone.
#include <gtest/gtest.h>

#include <vector>

#include "fixtures/TestGeometry.h"
#include "qirobase/Gk_ErrMgr.h"
#include "qirobase/QIROBox2D.h"
#include "qirobase/QIROBox3D.h"
#include "qirobase/QIROMorph3D.h"
#include "qirogeometry/Gk_BaseSurface3Handle.h"
#include "qirogeometry/Gk_SurfApproxInfoHandle.h"
#include "qirogeometry/Gk_SurfaceCallback3.h"
#include "qirogeometry/QIROBaseCurve2D.h"
#include "qirogeometry/QIROBaseCurve2DHandle.h"
#include "qirogeometry/QIROBaseCurve3DHandle.h"
#include "qirogeometry/QIROCurveCallback2D.h"
#include "qirogeometry/QIROCurveCallback3D.h"

namespace {
using xtorv::test::Parabola;
using xtorv::test::Saddle;

// The three bare classes override nothing, so a call on them shows the answer of the base class
// itself.
class BareCurve : public QIROBaseCurve3D {};
class BarePCurve : public QIROBaseCurve2D {};
class BareSurface : public Gk_BaseSurface3 {};

// Counts the assertions reported while it lives.
class AssertionCounter {
public:
  // setHandler gives back the handler it replaces, which is kept for the destructor to restore.
  // The lambda holds this, so a counter has to stay at its address while it is installed. Reports
  // of other kinds are dropped here and not passed on to the earlier handler.
  AssertionCounter() {
    previous_ = Gk_ErrMgr::setHandler([this](const Gk_ErrMgr::Report& report) {
      if (report.kind == Gk_ErrMgr::Report::Kind::Assertion) ++count;
    });
  }
  // Restoring the earlier handler keeps one test's counter out of the next. Nested counters must
  // end in reverse order of creation, or a handler pointing at a dead counter would be put back.
  ~AssertionCounter() { Gk_ErrMgr::setHandler(previous_); }
  int count = 0;

private:
  Gk_ErrMgr::Handler previous_;
};

// The catchers keep the pointer they are called with. It stays null when traverse never reaches
// the default callback, so comparing it with the geometry's address checks both the call and its
// argument.
struct DefaultCatcher3D : QIROCurveCallback3D {
  void doDefaultCallback(const QIROBaseCurve3D* curve) override { seen = curve; }
  const QIROBaseCurve3D* seen = nullptr;
};
struct DefaultCatcher2D : QIROCurveCallback2D {
  void doDefaultCallback(const QIROBaseCurve2D* curve) override { seen = curve; }
  const QIROBaseCurve2D* seen = nullptr;
};
struct DefaultCatcherSurface : Gk_SurfaceCallback3 {
  void doDefaultCallback(const Gk_BaseSurface3* surface) override { seen = surface; }
  const Gk_BaseSurface3* seen = nullptr;
};

TEST(QIROBaseCurve3D, UnsupportedOperationsAnswerNeutrallyAndReportWhatCannotSaySo) {
  AssertionCounter assertions;
  const BareCurve curve;
  EXPECT_FALSE(curve.clone().IsValid());
  EXPECT_EQ(curve.GetQIROCurveType(), QIROCurveType::Unknown);
  // A preset value that is neither 0 nor 1 shows that the refused call leaves its output argument
  // untouched.
  double scale = 3.0;
  EXPECT_FALSE(curve.GetParamScale(scale));
  EXPECT_EQ(scale, 3.0);
  QIROBox3D box;
  EXPECT_EQ(curve.GetBoundingBox(Gk_Domain(0, 1, 1e-10), box), QIROResult::NotImplemented);
  EXPECT_FALSE(curve.bspline(0.1, nullptr).isDefined());
  EXPECT_EQ(curve.getSnapper(), nullptr);
  EXPECT_EQ(curve.GetPersistentIdentifier(), 0u);
  // Up to here each refusal can be read from the result: an invalid handle, false, a null pointer,
  // Unknown, NotImplemented or identifier 0. The next three calls return a plain point or number
  // that could pass for a real answer, so they have to raise assertions as well.
  EXPECT_EQ(assertions.count, 0);
  EXPECT_EQ(curve.eval(1.0, nullptr), QIROPoint3D());
  EXPECT_EQ(curve.invert(QIROPoint3D(), nullptr), 0.0);
  EXPECT_EQ(curve.length(Gk_Domain(0, 1, 1e-10)), 0.0);
  EXPECT_EQ(assertions.count, 3);
  DefaultCatcher3D catcher;
  curve.traverse(&catcher);
  EXPECT_EQ(catcher.seen, &curve);
}

TEST(QIROBaseCurve2D, UnsupportedOperationsAnswerNeutrallyAndReportWhatCannotSaySo) {
  AssertionCounter assertions;
  const BarePCurve curve;
  EXPECT_FALSE(curve.clone().IsValid());
  QIROBox2D box;
  EXPECT_EQ(curve.GetBoundingBox(Gk_Domain(0, 1, 1e-10), box), QIROResult::NotImplemented);
  EXPECT_FALSE(curve.bspline(Gk_Domain(0, 1, 1e-10), 0.1, nullptr).isDefined());
  EXPECT_EQ(curve.eval(0.5, nullptr), QIROPoint2D());
  // The null clone, NotImplemented and the undefined spline speak for themselves; eval alone adds
  // to the count, because the origin it returns is also a valid point.
  EXPECT_EQ(assertions.count, 1);
  DefaultCatcher2D catcher;
  curve.traverse(&catcher);
  EXPECT_EQ(catcher.seen, &curve);
}

TEST(Gk_BaseSurface3, UnsupportedOperationsAnswerNeutrallyAndReportWhatCannotSaySo) {
  AssertionCounter assertions;
  BareSurface surface;
  EXPECT_FALSE(surface.clone().IsValid());
  EXPECT_EQ(surface.GetGkSurfaceType3(), Gk_SurfaceType3::Unknown);
  EXPECT_TRUE(surface.GetSpan().isEmpty());
  EXPECT_TRUE(surface.getPoles().isEmpty());
  // A request for a net clears the caller's record.
  Gk_SurfApproxInfoHandle record(new Gk_SurfApproxInfo(
      Gk_Span(), Gk_Span(), Gk_SurfApproxInfo::PCurvesNeeded, 0.1, Gk_ApproxInfo::AnyForm));
  // The handle is valid before the call and must be empty after it, although no net is produced.
  // Otherwise the caller could read an old record as if it described this request.
  EXPECT_FALSE(surface.bspline(nullptr, &record).isDefined());
  EXPECT_FALSE(record.IsValid());
  EXPECT_EQ(assertions.count, 0);
  // apply has no return value through which to refuse, so an assertion is its one way to say that
  // nothing was transformed.
  surface.apply(QIROMorph3D(2.0));
  EXPECT_EQ(assertions.count, 1);
  DefaultCatcherSurface catcher;
  surface.traverse(&catcher);
  EXPECT_EQ(catcher.seen, &surface);
}

TEST(QIROBaseCurve3D, InvertNewtonFindsAStationaryFootPointFromAGuess) {
  const Parabola parabola;
  const QIROPoint3D point(1.0, 3.0, 0.5);
  // Entry 0 receives the point on the curve and entry 1 the tangent, the two values that the
  // perpendicularity test needs.
  QIROCurveDerivatives3D d(2);
  const double t = parabola.invertNewton(point, 1.0, &d);
  // The foot point: the offset is perpendicular to the tangent.
  EXPECT_NEAR((d[0] - point).DotProduct(d[1]), 0.0, 1e-9);
  // Exact equality is intended: the derivatives handed back must belong to the returned parameter
  // and not to the Newton step before it.
  EXPECT_EQ(d[0], parabola.eval(t, nullptr));
  // Nearer than the neighbouring parameters.
  const double distance = (parabola.eval(t, nullptr) - point).Length();
  EXPECT_LT(distance, (parabola.eval(t + 1e-3, nullptr) - point).Length());
  EXPECT_LT(distance, (parabola.eval(t - 1e-3, nullptr) - point).Length());
}

TEST(QIROBaseCurve3D, InvertNewtonStaysInsideAFiniteDomain) {
  const Parabola parabola;  // on [-2, 2]
  // The start lies just 0.1 below the upper end and the point is far away. The limits are checked
  // without tolerance, so even a slight overshoot fails. A null derivative argument must be
  // accepted too.
  const double t = parabola.invertNewton(QIROPoint3D(10.0, 100.0, 0.0), 1.9, nullptr);
  EXPECT_LE(t, 2.0);
  EXPECT_GE(t, -2.0);
}

TEST(Gk_BaseSurface3, InvertNewtonFindsAStationaryFootPointFromAGuess) {
  const Saddle saddle;
  const QIROPoint3D point(0.4, -0.3, 1.0);
  Gk_Flat3 flat(2);
  const QIROPoint2D uv = saddle.invertNewton(point, QIROPoint2D(0.4, -0.3), &flat);
  // On a surface the offset has to be perpendicular to the tangents in both u and v; one condition
  // alone would leave the other parameter unsettled.
  const QIROPoint3D offset = flat(0, 0) - point;
  EXPECT_NEAR(offset.DotProduct(flat(1, 0)), 0.0, 1e-9);
  EXPECT_NEAR(offset.DotProduct(flat(0, 1)), 0.0, 1e-9);
  EXPECT_EQ(flat(0, 0), saddle.eval(uv, nullptr));
}

TEST(QIROCurveDerivatives3D, OutOfRangeEntriesAreReportedAndNeverWritten) {
  AssertionCounter assertions;
  QIROCurveDerivatives3D d(2);
  // The index operator still returns something assignable for a bad index, but the value must not
  // land in a real entry, so entries 0 and 1 remain at the origin.
  d[5] = QIROPoint3D(1, 1, 1);
  EXPECT_EQ(assertions.count, 1);
  EXPECT_EQ(d[0], QIROPoint3D());
  EXPECT_EQ(d[1], QIROPoint3D());
  // A negative size counts as zero rather than turning into a huge allocation.
  EXPECT_EQ(QIROCurveDerivatives3D(-4).size(), 0);
  Gk_Flat3 flat(2);
  // The first access is one past the end in the first index and the second is below zero in the
  // other. With the curve access above, that makes 1 + 2 = 3 assertions.
  flat(2, 0) = QIROPoint3D(1, 1, 1);
  flat(0, -1) = QIROPoint3D(1, 1, 1);
  EXPECT_EQ(assertions.count, 3);
  EXPECT_EQ(Gk_Flat3(-1).uSize(), 0);
}
}  // namespace
