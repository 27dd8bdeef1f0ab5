// The parameter-curve wrapper over kernel parameter curves on a plane: delegation against the
// closed forms of their B-splines, traversal as the B-spline over the wrapper's domain, the
// unsupported questions, use counting and clones.
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "geom/tv_pcurve.h"
#include "qirobase/QIROBox2D.h"
#include "qirobase/QIROMorph2D.h"
#include "qirogeometry/QIROBSCurveDef2D.h"
#include "qirogeometry/QIROCurveCallback2D.h"
#include "qirogeometry/QIROCurveDerivatives2D.h"
#include "tplgy/tv_pcurvetag.h"
#include "veltorv/PCURVE.h"
#include "veltorv/VELpar_pos.h"
#include "veltorv/VELpar_vec.h"
#include "veltorv/bs2_curve.h"
#include "veltorv/entity_registry.h"
#include "veltorv/pcurve.h"
#include "veltorv/plane.h"
#include "xtorv2k/geom/geom_test_kit.h"

namespace {

using xtorv2k::test::AssertionRecorder;
using xtorv2k::test::evalDef;
using xtorv2k::test::expectPoint;

// The tag and the PCURVE are two views of one object at the same address, so these casts convert
// back and forth without a lookup, and null stays null.
Tv_PCurveTag* asTag(PCURVE* p) { return reinterpret_cast<Tv_PCurveTag*>(p); }
PCURVE* asPCurve(Tv_PCurveTag* t) { return reinterpret_cast<PCURVE*>(t); }

// The quadratic Bezier p(t) = (1-t)^2 (0, 0) + 2t(1-t) (1, 2) + t^2 (3, 0) + offset, t in [0, 1].
PCURVE* makeArch(const VELpar_vec& offset = VELpar_vec(0, 0)) {
  // The control points are 3D positions whose x and y carry the two surface parameters; z stays 0.
  const VELposition pts[3] = {VELposition(0, 0, 0), VELposition(1, 2, 0), VELposition(3, 0, 0)};
  const double knots[6] = {0, 0, 0, 1, 1, 1};
  bs2_curve b = bs2_curve_from_ctrlpts(2, 0, 0, 0, 3, pts, nullptr, 1e-10, 6, knots, 1e-10);
  pcurve def(b, 1e-6, plane(VELposition(0, 0, 0), VELunit_vector(0, 0, 1)));
  // The offset is kept beside the B-spline and not worked into its control points, so evaluation
  // and traversal both have to add it.
  def.set_offset(offset);
  // No wrapper uses the new PCURVE yet. The first one brings its use count to 1, and the last one
  // to go takes it along.
  return new PCURVE(def);
}
// The Bezier form multiplied out, with the offset added: t = 0.5 gives (0.5 + 0.75, 1) = (1.25,
// 1).
QIROPoint2D arch(double t, double du = 0.0, double dv = 0.0) {
  return QIROPoint2D(2 * t * (1 - t) + 3 * t * t + du, 4 * t * (1 - t) + dv);
}
// The derivative of arch(), 2 - 4t + 6t in the first coordinate. A constant offset drops out, so
// it takes none.
QIROPoint2D archDeriv(double t) { return QIROPoint2D(2 + 2 * t, 4 - 8 * t); }

// Notes the kind of each callback in order and keeps the latest B-spline, so a test can evaluate
// it after the traversal has returned.
class RecordingCallback2D : public QIROCurveCallback2D {
public:
  void doCallback(const QIROBSCurveDef2D& def) override {
    calls.push_back("bspline");
    bspline = def.getBSplineDef();
  }
  void doDefaultCallback(const QIROBaseCurve2D*) override { calls.push_back("default"); }
  std::vector<std::string> calls;
  QIROBSplineDef2D bspline;
};

class BasePCurveTest : public xtorv2k::test::NoLeakTest {
protected:
  static QIROBaseCurve2DHandle wrap(PCURVE* p, const Gk_Domain& d) {
    return QIROBaseCurve2DHandle(new Tv_BasePCurve(asTag(p), d));
  }
};

TEST_F(BasePCurveTest, DelegatesEvaluationRangeAndBoxToTheParameterCurve) {
  QIROBaseCurve2DHandle w = wrap(makeArch(VELpar_vec(1.0, -0.5)), Gk_Domain(0.0, 1.0, 0.0));
  for (double t : {0.0, 0.3, 0.8, 1.0}) {
    SCOPED_TRACE(t);
    expectPoint(w->eval(t, nullptr), arch(t, 1.0, -0.5), 1e-12);
    QIROCurveDerivatives2D d(3);
    expectPoint(w->eval(t, &d), arch(t, 1.0, -0.5), 1e-12);
    expectPoint(d[1], archDeriv(t), 1e-12);
    // Only the first derivative is filled in. The arch's second derivative is (2, -8), yet the
    // entry stays exactly zero.
    expectPoint(d[2], QIROPoint2D(0, 0), 0.0);
  }
  const Gk_Domain range = w->principalRange();  // not periodic
  // An empty range, low and high both 0, is how a curve without a period answers.
  EXPECT_EQ(range.low(), 0.0);
  EXPECT_EQ(range.high(), 0.0);

  QIROBox2D box;
  ASSERT_TRUE(w->GetBoundingBox(Gk_Domain(0.0, 1.0, 0.0), box).isSuccess());
  // Eleven points of the closed form have to lie in the box. This shows that the box, offset
  // included, is large enough, not that it is tight.
  for (int i = 0; i <= 10; ++i) {
    const QIROPoint2D p = arch(i / 10.0, 1.0, -0.5);
    EXPECT_GE(p[0], box.low()[0] - 1e-9);
    EXPECT_LE(p[0], box.high()[0] + 1e-9);
    EXPECT_GE(p[1], box.low()[1] - 1e-9);
    EXPECT_LE(p[1], box.high()[1] + 1e-9);
  }
  // A domain the wrong way round is refused and the box kept.
  const QIROBox2D before = box;
  EXPECT_TRUE(w->GetBoundingBox(Gk_Domain(1.0, 0.0, 0.0), box).isFailure());
  expectPoint(box.low(), before.low(), 0.0);
}

TEST_F(BasePCurveTest, TraverseGivesTheBSplineOverTheWrappersDomain) {
  struct Case {
    std::string name;
    double t0, t1;
    bool reversed;
  };
  const std::vector<Case> cases = {
      {"whole", 0.0, 1.0, false},
      {"middle piece", 0.25, 0.75, false},
      {"reversed piece", -0.75, -0.25, true},  // a reversed curve runs over [-1, 0]
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PCURVE* p = makeArch(VELpar_vec(1.0, 0.0));
    // Negating comes before wrapping, since the wrapper's domain is given in the parameter of the
    // reversed curve: its -0.75 is the arch's 0.75.
    if (c.reversed) asTag(p)->negate();
    QIROBaseCurve2DHandle w = wrap(p, Gk_Domain(c.t0, c.t1, 0.0));
    RecordingCallback2D cb;
    w->traverse(&cb);
    // Exactly one B-spline callback, and no default one beside it.
    ASSERT_EQ(cb.calls, std::vector<std::string>{"bspline"});
    const QIROBSplineDef2D& def = cb.bspline;
    ASSERT_TRUE(def.isDefined());
    // The definition is cut to the wrapper's domain: the middle piece has to run over [0.25,
    // 0.75], not the whole [0, 1].
    EXPECT_NEAR(def.domain().low(), c.t0, 1e-12);
    EXPECT_NEAR(def.domain().high(), c.t1, 1e-12);
    for (int i = 0; i <= 8; ++i) {
      const double t = c.t0 + (c.t1 - c.t0) * i / 8;
      // The wrapper's curve and the definition agree, offset included.
      expectPoint(evalDef(def, t), arch(c.reversed ? -t : t, 1.0), 1e-12);
      expectPoint(evalDef(def, t), w->eval(t, nullptr), 1e-12);
    }
    // A null callback has to be accepted and do nothing.
    w->traverse(nullptr);
  }
}

TEST_F(BasePCurveTest, FootPointsLengthsAndTransformsAreReportedAsUnsupported) {
  QIROBaseCurve2DHandle w = wrap(makeArch(), Gk_Domain(0.0, 1.0, 0.0));
  // Created after the wrapper, so it holds only what the three unsupported calls report.
  AssertionRecorder asserts;
  QIROCurveDerivatives2D d(2);
  EXPECT_EQ(w->invert(QIROPoint2D(1.5, 1.0), &d), 0.0);
  EXPECT_EQ(w->length(Gk_Domain(0.0, 1.0, 0.0)), 0.0);
  w->apply(QIROMorph2D());
  // The order follows the calls: invert and length are reported by the tag, apply by the wrapper
  // itself.
  EXPECT_EQ(asserts.files(), (std::vector<std::string>{"tv_pcurvetag", "tv_pcurvetag", "tv_pcurve"}));
  // The refused transform leaves the curve where it was.
  expectPoint(w->eval(0.5, nullptr), arch(0.5), 1e-12);
}

TEST_F(BasePCurveTest, UsesCloneAndIdentifierFollowTheWrapper) {
  PCURVE* p = makeArch();
  {
    QIROBaseCurve2DHandle w = wrap(p, Gk_Domain(0.0, 0.5, 0.0));
    EXPECT_EQ(p->use_count(), 1);
    {
      // Copying a wrapper shares the PCURVE and adds a use, which is given back when the copy
      // goes.
      const Tv_BasePCurve copy(*static_cast<Tv_BasePCurve*>(w.Get()));
      EXPECT_EQ(p->use_count(), 2);
      EXPECT_EQ(copy.wrappedDomain().high(), 0.5);
      // The identifier belongs to the wrapper and not to the shared PCURVE, so the two differ.
      EXPECT_NE(copy.GetPersistentIdentifier(), w->GetPersistentIdentifier());
    }
    EXPECT_EQ(p->use_count(), 1);
    EXPECT_NE(w->GetPersistentIdentifier(), 0u);
    EXPECT_EQ(w->getSnapper(), nullptr);

    const int live = live_entity_count();
    QIROBaseCurve2DHandle twin = w->clone();
    // Unlike a copy, a clone makes one new entity: it gets a PCURVE of its own with a single use
    // and leaves the original's count alone.
    EXPECT_EQ(live_entity_count(), live + 1);
    Tv_PCurveTag* twinTag = static_cast<Tv_BasePCurve*>(twin.Get())->getTag();
    ASSERT_NE(twinTag, asTag(p));
    EXPECT_EQ(asPCurve(twinTag)->use_count(), 1);
    expectPoint(twin->eval(0.4, nullptr), arch(0.4), 1e-12);
    RecordingCallback2D cb;
    twin->traverse(&cb);
    EXPECT_NEAR(cb.bspline.domain().high(), 0.5, 1e-12);  // the same domain
  }
  EXPECT_FALSE(is_live_entity(p));

  // A wrapper without a tag is allowed: its identifier is 0 and traversing it calls nothing.
  QIROBaseCurve2DHandle none(new Tv_BasePCurve(nullptr, Gk_Domain(0.0, 1.0, 0.0)));
  EXPECT_EQ(none->GetPersistentIdentifier(), 0u);
  RecordingCallback2D cb;
  none->traverse(&cb);
  EXPECT_TRUE(cb.calls.empty());
}

}  // namespace
