// Traversal of the surface wrapper into a recording callback: the definition kind per surface,
// the composed parameter map, the progenitor caches of revolved, offset and swept surfaces and
// their copies in clones; and the spline net handed out by the surface-limits option.
#include <cmath>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "geom/tv_surface.h"
#include "qirobase/QIROInternalOptionManager.h"
#include "qirobase/QIROValue.h"
#include "qirogeometry/Gk_BSSurface3Def.h"
#include "qirogeometry/Gk_BiLinMap.h"
#include "qirogeometry/Gk_Cone3Def.h"
#include "qirogeometry/Gk_Ellipsoid3Def.h"
#include "qirogeometry/Gk_OffsetSurface3Def.h"
#include "qirogeometry/Gk_Plane3Def.h"
#include "qirogeometry/Gk_SpunSurface3Def.h"
#include "qirogeometry/Gk_SurfApproxInfoHandle.h"
#include "qirogeometry/Gk_Surface3.h"
#include "qirogeometry/Gk_SurfaceCallback3.h"
#include "qirogeometry/Gk_SweptSurface3Def.h"
#include "qirogeometry/Gk_Torus3Def.h"
#include "tplgy/tv_surfacetag.h"
#include "veltorv/CONE.h"
#include "veltorv/SURFACE.h"
#include "veltorv/cone.h"
#include "xtorv2k/geom/geom_test_kit.h"
#include "xtorv2k/geom/surface_fixtures.h"
#include "xtorv2k/tplgy/tv_surfacetag_fixtures.h"

namespace {

using xtorv2k::test::SurfaceCase;
using xtorv2k::test::analyticAndSplineSurfaces;
using xtorv2k::test::expectPoint;

// Traverses wrapped surfaces into callbacks that store what they receive, then compares this with
// the case's type number, the wrapper's own answers and the parameter maps involved. A traversal
// composes the tag's map with the one already set on the callback and then calls the operation for
// the surface's kind, or the default operation, with a span, when there is no exact definition.
// Revolved, swept and offset surfaces also leave a progenitor in the wrapper's cache, so those
// checks depend on the order of traversing and cloning. The option used by the last test is static
// state and is reset after each test.
Tv_SurfaceTag* asTag(SURFACE* s) { return reinterpret_cast<Tv_SurfaceTag*>(s); }

// Appends one entry to calls and one to handedness per operation, so a traversal that called two
// operations would leave two entries. Progenitor handles are kept as received, which lets tests
// compare object identity and not just shape.
class RecordingSurfaceCallback : public Gk_SurfaceCallback3 {
public:
  void doCallback(const Gk_Plane3Def&, bool r) override { record("plane", r); }
  void doCallback(const Gk_Ellipsoid3Def&, bool r) override { record("ellipsoid", r); }
  void doCallback(const Gk_Cone3Def&, bool r) override { record("cone", r); }
  void doCallback(const Gk_Torus3Def&, bool r) override { record("torus", r); }
  void doCallback(const Gk_BSSurface3Def& def, bool r) override {
    record("bspline", r);
    net = def.getBSplineNet();
  }
  void doCallback(const Gk_SpunSurface3Def& def, bool r) override {
    record("spun", r);
    curve = def.RevolvedCurve();
  }
  void doCallback(const Gk_OffsetSurface3Def& def, bool r) override {
    record("offset", r);
    surface = def.ReferenceSurface();
  }
  void doCallback(const Gk_SweptSurface3Def& def, bool r) override {
    record("swept", r);
    curve = def.SweptCurve();
  }
  void doDefaultCallback(const Gk_BaseSurface3* s) override {
    // The default operation is given no handedness; true is stored only to keep both vectors the
    // same length.
    record("default", true);
    defaulted = s;
  }

  std::vector<std::string> calls;
  std::vector<bool> handedness;
  QIROBSplineNetDef3D net;
  QIROCurve3DHandle curve;
  Gk_Surface3Handle surface;
  // A plain pointer that keeps nothing alive, to be compared while the wrapper still exists.
  const Gk_BaseSurface3* defaulted = nullptr;

private:
  void record(const char* call, bool rightHanded) {
    calls.push_back(call);
    handedness.push_back(rightHanded);
  }
};

// Types 2 and 3 share the cone definition. Numbers without a branch, such as 5, are expected at
// the default operation.
std::string expectedCall(int type) {
  switch (type) {
    case 1: return "plane";
    case 2:
    case 3: return "cone";
    case 4: return "ellipsoid";
    case 6: return "torus";
    case 7: return "spun";
    case 8: return "offset";
    case 9: return "swept";
    case 10: return "bspline";
    default: return "default";
  }
}

// The result refers into the vector passed in, so callers must keep that vector in a named
// variable. An unknown name throws, which fails the test instead of checking some other surface.
const SurfaceCase& caseNamed(const std::vector<SurfaceCase>& cases, const std::string& name) {
  for (const SurfaceCase& c : cases) {
    if (c.name == name) return c;
  }
  throw std::runtime_error("no surface case " + name);
}

class SurfaceTraverseTest : public xtorv2k::test::NoLeakTest {
protected:
  // Runs after a failed ASSERT too, so an option set by one test cannot reach the next.
  void TearDown() override {
    QIROInternalOptionManager::Reset();
    NoLeakTest::TearDown();
  }
  // Returns the concrete handle type, since these tests also call getTag, the cache accessors and
  // bspline.
  static Tv_BaseSurfaceHandle wrap(SURFACE* s, const Gk_Span& span = Gk_Span()) {
    return Tv_BaseSurfaceHandle(new Tv_BaseSurface(asTag(s), span));
  }
};

TEST_F(SurfaceTraverseTest, EachKindReachesItsOwnOperationWithItsHandedness) {
  for (const SurfaceCase& c : analyticAndSplineSurfaces()) {
    SCOPED_TRACE(c.name);
    Tv_BaseSurfaceHandle w = wrap(c.make());
    // A fresh recorder for each surface, because the records only grow.
    RecordingSurfaceCallback cb;
    w->traverse(&cb);
    // Exactly one call is required, and the check stops the test here because handedness[0] is
    // read next.
    ASSERT_EQ(cb.calls, std::vector<std::string>{expectedCall(c.type)});
    EXPECT_EQ(cb.handedness[0], w->IsRightHandedUV());
    // A null callback has to be tolerated; getting past this call is the whole check.
    w->traverse(nullptr);
  }
}

TEST_F(SurfaceTraverseTest, TheTagsMapComesFirstThenTheCallbacks) {
  // A callback map that doubles u and shifts v by 3: (u, v) -> (2u, v + 3).
  const Gk_BiLinMap outer(1, 2, 0, 1, 1, 3);
  for (const SurfaceCase& c : analyticAndSplineSurfaces()) {
    SCOPED_TRACE(c.name);
    Tv_BaseSurfaceHandle w = wrap(c.make());
    RecordingSurfaceCallback cb;
    // The callback's map must be set before the traversal, which composes onto it.
    cb.setMap(outer);
    w->traverse(&cb);
    const Gk_BiLinMap inner = w->getTag()->getMap();
    for (const QIROPoint2D& p : {QIROPoint2D(0.3, -0.7), QIROPoint2D(-1.5, 2.0)}) {
      // The order matters once the tag's map crosses parameters. If it took (u, v) to (v, u), the
      // point (0.3, -0.7) would become (-0.7, 0.3) and then (-1.4, 3.3); the other order would
      // give (0.6, 2.3) and then (2.3, 0.6).
      QIROPoint2D expected = p;
      inner.apply(expected);
      outer.apply(expected);
      QIROPoint2D got = p;
      cb.getMap().apply(got);
      expectPoint(got, expected, 1e-12);
    }
  }
}

// Keeps the last exact definition it is handed, as a point function of the definition's own
// parameters written from the framework's formula for its kind.
class DefinitionCatcher : public Gk_SurfaceCallback3 {
public:
  void doCallback(const Gk_Plane3Def& d, bool) override { keep(d); }
  void doCallback(const Gk_Ellipsoid3Def& d, bool) override { keep(d); }
  void doCallback(const Gk_Cone3Def& d, bool) override { keep(d); }
  // Stays empty if the traversal reaches an operation not overridden above, so it has to be tested
  // before it is called.
  std::function<QIROPoint3D(double, double)> at;

private:
  template <class Definition>
  void keep(const Definition& d) {
    // The definition is captured by copy, because the reference is only certain to be valid during
    // the callback while the function is called after the traversal has returned.
    at = [d](double u, double v) { return surfacetest::pointOf(d, u, v); };
  }
};

TEST_F(SurfaceTraverseTest, DefinitionAtItsParametersIsTheTraversedSurfaceAtTheMappedOnes) {
  // Both maps move every point: the tag's reverses or crosses parameters, and the framework
  // surface over the wrapper crosses them, scales and shifts.
  struct Case {
    const char* name;
    std::function<SURFACE*()> make;
    // Whether the tag's map crosses the parameters or scales one by something other than 1. A pure
    // shift does not count as moving here.
    bool tagMapMoves;
  };
  const Case cases[] = {
      {"plane reversed v", [] { return surfacetest::planeSurface(1); }, false},
      {"sphere", [] { return surfacetest::sphereSurface(2.0); }, true},
      {"sphere reversed v", [] { return surfacetest::sphereSurface(2.0, 1); }, true},
      {"sphere inside out", [] { return surfacetest::sphereSurface(-2.0); }, true},
      {"sphere inside out reversed v", [] { return surfacetest::sphereSurface(-2.0, 1); }, true},
      {"cone", [] { return surfacetest::coneSurface(1.0, 0.6, 0.8); }, true},
      {"cone negative cosine reversed u", [] { return surfacetest::coneSurface(1.0, 0.6, -0.8, 1); }, false},
      {"cylinder reversed u", [] { return surfacetest::cylinderSurface(1, 1); }, true},
  };
  const Gk_BiLinMap outerMap(0, -2.0, 0.5, 0, 0.5, -1.0);
  // Guards the test's own premise: with an uncrossed outer map, a wrong order of composition could
  // go unnoticed.
  ASSERT_TRUE(outerMap.isCross());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Tv_BaseSurfaceHandle w = wrap(c.make());
    const Gk_BiLinMap tagMap = w->getTag()->getMap();
    // Confirms that each row exercises the kind of tag map it was chosen for, so the table cannot
    // quietly turn into a list of identity maps.
    EXPECT_EQ(tagMap.isCross() || tagMap.getUMap().scale() != 1.0 || tagMap.getVMap().scale() != 1.0, c.tagMapMoves);
    // A second handle is made from the raw pointer. This works because the reference count lives
    // in the wrapper itself, so w stays valid beside the framework surface.
    const Gk_Surface3Handle outer = Gk_Surface3::Create(Gk_BaseSurface3Handle(w.Get()), true, outerMap);
    ASSERT_TRUE(outer.IsValid());
    DefinitionCatcher cb;
    outer->traverse(&cb);
    ASSERT_TRUE(cb.at);
    // No sample is 0, where a missed reversal of sign would not show.
    for (const double u : {-1.2, -0.3, 0.4, 1.1}) {
      for (const double v : {-2.5, -0.7, 0.2, 1.9}) {
        QIROPoint2D mapped(u, v);
        cb.getMap().apply(mapped);
        // The map leads from the definition's parameters to those of the outer surface. The
        // definition therefore takes (u, v) as it is and only eval takes the mapped pair. Both
        // sides are exact formulas, hence the tight tolerance.
        expectPoint(cb.at(u, v), outer->eval(mapped, nullptr), 1e-12);
      }
    }
  }
}

TEST_F(SurfaceTraverseTest, SurfaceWithoutExactKindGetsTheSpanThroughTheMap) {
  const Gk_Span span(Gk_Domain(0.0, 1.0, 0.0), Gk_Domain(-1.0, 2.0, 0.0));
  // Semi-axes of 2 and 1 make the section an ellipse, which puts the surface outside the exact
  // kinds.
  Tv_BaseSurfaceHandle w = wrap(new CONE(cone(VELposition(0, 0, 0), VELunit_vector(0, 0, 1),
                                              VELvector(2, 0, 0), 0.5, 0.0, 1.0)),
                                span);
  ASSERT_EQ(w->GetGkSurfaceType3(), Gk_SurfaceType3::Unknown);
  RecordingSurfaceCallback cb;
  cb.setMap(Gk_BiLinMap(1, 2, 0, 1, 1, 3));
  w->traverse(&cb);
  ASSERT_EQ(cb.calls, std::vector<std::string>{"default"});
  EXPECT_EQ(cb.defaulted, w.Get());
  // The map is read back after the traversal, when it already contains the tag's part as well as
  // the one set above, so the expected span passes through the full composition.
  Gk_Span expected = span;
  expected.apply(cb.getMap());
  EXPECT_DOUBLE_EQ(cb.getSpan().getUDomain().low(), expected.getUDomain().low());
  EXPECT_DOUBLE_EQ(cb.getSpan().getUDomain().high(), expected.getUDomain().high());
  EXPECT_DOUBLE_EQ(cb.getSpan().getVDomain().low(), expected.getVDomain().low());
  EXPECT_DOUBLE_EQ(cb.getSpan().getVDomain().high(), expected.getVDomain().high());
}

TEST_F(SurfaceTraverseTest, ProgenitorsAreMadeOnceKeptAndCopiedIntoClones) {
  const std::vector<SurfaceCase> cases = analyticAndSplineSurfaces();
  for (const std::string name : {"revolved", "swept", "offset"}) {
    SCOPED_TRACE(name);
    Tv_BaseSurfaceHandle w = wrap(caseNamed(cases, name).make());
    const bool isOffset = name == "offset";
    // Nothing is made at construction; the progenitor appears with the first traversal.
    EXPECT_FALSE(w->cachedCurve().IsValid());
    EXPECT_FALSE(w->cachedSurface().IsValid());

    RecordingSurfaceCallback first;
    w->traverse(&first);
    // Curve and surface handles are brought to one common reference type, so the same identity
    // checks serve all three kinds.
    const QIROReferenceHandle made =
        isOffset ? QIROReferenceHandle(first.surface) : QIROReferenceHandle(first.curve);
    // Two empty handles would compare equal, so without this stop the identity checks below could
    // pass with nothing cached.
    ASSERT_TRUE(made.IsValid());
    // The cache holds what the first traversal made, and only the cache of this kind fills.
    EXPECT_EQ(isOffset ? QIROReferenceHandle(w->cachedSurface()) : QIROReferenceHandle(w->cachedCurve()),
              made);
    EXPECT_FALSE(isOffset ? w->cachedCurve().IsValid() : w->cachedSurface().IsValid());

    // A second traversal builds on the cached progenitor instead of making a new one.
    RecordingSurfaceCallback second;
    w->traverse(&second);
    EXPECT_EQ(isOffset ? QIROReferenceHandle(second.surface) : QIROReferenceHandle(second.curve),
              made);

    // A clone carries its own copy of the cached progenitor.
    Gk_BaseSurface3Handle twin = w->clone();
    const auto* t = static_cast<const Tv_BaseSurface*>(twin.Get());
    const QIROReferenceHandle copied =
        isOffset ? QIROReferenceHandle(t->cachedSurface()) : QIROReferenceHandle(t->cachedCurve());
    EXPECT_TRUE(copied.IsValid());
    // Equal handles would mean that clone and original share one progenitor. The clone must have
    // an object of its own, and its traversal below must use that one.
    EXPECT_NE(copied, made);
    RecordingSurfaceCallback third;
    twin->traverse(&third);
    EXPECT_EQ(isOffset ? QIROReferenceHandle(third.surface) : QIROReferenceHandle(third.curve),
              copied);
  }
}

TEST_F(SurfaceTraverseTest, SurfaceLimitsOptionHandsOutTheWholeNetOfASpline) {
  const std::vector<SurfaceCase> cases = analyticAndSplineSurfaces();
  // A span of a quarter of the u range, so handing out the surface's own net differs from
  // approximating over the span.
  const Gk_Span quarter(Gk_Domain(0.0, 0.25, 0.0), Gk_Domain(0.0, 1.0, 0.0));
  for (bool on : {false, true}) {
    SCOPED_TRACE(on);
    ASSERT_TRUE(
        QIROInternalOptionManager::SetOption("/XTorv/UseSurfaceLimits", QIROValue(on)).isSuccess());
    // The spline patch: with the option its own degree 2 x 1 net of 3 x 2 poles, and no
    // approximation record, since nothing was approximated.
    Tv_BaseSurfaceHandle spline = wrap(xtorv2k::test::makeSplinePatch(), quarter);
    Gk_SurfApproxInfoHandle record;
    const QIROBSplineNetDef3D net = spline->bspline(nullptr, &record);
    ASSERT_TRUE(net.isDefined());
    // The record shows which path was taken: off, the patch is approximated and a record is filled
    // in; on, the net comes straight from the surface and the record stays empty.
    EXPECT_EQ(record.IsValid(), !on);
    if (on) {
      // The pole count is the degree plus one each way, 3 = 2 + 1 and 2 = 1 + 1, so each direction
      // is a single polynomial piece with no added knots. With the option off the net depends on
      // the fit, so its size is not checked.
      EXPECT_EQ(net.uDegree(), 2);
      EXPECT_EQ(net.vDegree(), 1);
      EXPECT_EQ(net.uSize(), 3);
      EXPECT_EQ(net.vSize(), 2);
    }
    // Any other kind is approximated over the span either way.
    const SurfaceCase& torus = caseNamed(cases, "torus");
    Tv_BaseSurfaceHandle t =
        wrap(torus.make(), Gk_Span(Gk_Domain(0.0, 1.0, 0.0), Gk_Domain(0.0, 1.0, 0.0)));
    Gk_SurfApproxInfoHandle torusRecord;
    EXPECT_TRUE(t->bspline(nullptr, &torusRecord).isDefined());
    EXPECT_TRUE(torusRecord.IsValid());
  }
}

}  // namespace
