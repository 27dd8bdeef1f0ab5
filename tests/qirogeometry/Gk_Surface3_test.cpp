// A framework surface presents its base through a bilinear parameter map, possibly crossed,
// with a sense. Points, all partial derivatives, spans, nets and the handedness must follow the
// map; the laws run over a table of maps on closed-form bases.
#include "qirogeometry/Gk_Surface3.h"

#include <gtest/gtest.h>

#include <cmath>

#include "fixtures/TestGeometry.h"
#include "qirobase/QIROBox3D.h"
#include "qirogeometry/Gk_Flat3.h"
#include "qirogeometry/Gk_Plane3.h"
#include "qirogeometry/Gk_Plane3Def.h"
#include "qirogeometry/Gk_SurfApproxInfoHandle.h"
#include "qirogeometry/Gk_Surface3Handle.h"
#include "qirogeometry/Gk_SurfaceCallback3.h"

namespace {
using xtorv::test::Saddle;

// The name goes into SCOPED_TRACE, so a failure inside a loop tells which map caused it.
struct MapCase {
  const char* name;
  Gk_BiLinMap map;
};

// In each map the first three numbers give the new u and the last three the new v: 1 for straight
// or 0 for crossed, then scale and offset. CrossedAndScaled therefore means u' = -0.5 v + 2 and v'
// = 4 u - 1. Later tests pick rows 1 and 3 by index, so a new row belongs at the end.
const MapCase kMaps[] = {
    {"Identity", Gk_BiLinMap(1, 1, 0, 1, 1, 0)},
    {"ScaledAndShifted", Gk_BiLinMap(1, 2, 1, 1, -3, 0.5)},
    {"Crossed", Gk_BiLinMap(0, 1, 0, 0, 1, 0)},
    {"CrossedAndScaled", Gk_BiLinMap(0, -0.5, 2, 0, 4, -1)},
};

// Compares by distance rather than per coordinate. A NaN coordinate fails too, since NaN is not
// less than or equal to the tolerance.
void expectNear(const QIROPoint3D& a, const QIROPoint3D& b, double tolerance) {
  EXPECT_LE((a - b).Length(), tolerance) << "(" << a[0] << ", " << a[1] << ", " << a[2] << ") vs ("
                                         << b[0] << ", " << b[1] << ", " << b[2] << ")";
}

TEST(Gk_Surface3, PointsAreTheBasePointsAtTheUnmappedParameters) {
  for (const MapCase& c : kMaps) {
    SCOPED_TRACE(c.name);
    const Gk_BaseSurface3Handle base(new Saddle);
    const Gk_Surface3Handle surface = Gk_Surface3::Create(base, true, c.map);
    for (const QIROPoint2D& baseUV : {QIROPoint2D(0.3, -0.4), QIROPoint2D(1.5, 2.0)}) {
      // The map works in place and leads from base to surface parameters, so a copy is mapped and
      // the surface has to undo it. With CrossedAndScaled the base pair (0.3, -0.4) becomes (2.2,
      // 0.2).
      QIROPoint2D uv = baseUV;
      c.map.apply(uv);
      expectNear(surface->eval(uv, nullptr), base->eval(baseUV, nullptr), 1e-12);
    }
  }
}

TEST(Gk_Surface3, PartialDerivativesMatchCentralDifferencesOfItsOwnPoints) {
  for (const MapCase& c : kMaps) {
    SCOPED_TRACE(c.name);
    const Gk_Surface3Handle surface =
        Gk_Surface3::Create(Gk_BaseSurface3Handle(new Saddle), true, c.map);
    // These are the surface's own parameters, so each map sends them to a different place on the
    // base.
    const double u = 0.7;
    const double v = -0.2;
    Gk_Flat3 flat(3);
    surface->eval(QIROPoint2D(u, v), &flat);
    // The step balances two errors: the truncation error shrinks with h * h, while rounding in the
    // second differences is divided by h * h = 1e-6. That is why the second derivatives get a
    // looser tolerance than the first.
    const double h = 1e-3;
    auto at = [&](double du, double dv) {
      return surface->eval(QIROPoint2D(u + du, v + dv), nullptr);
    };
    expectNear(flat(0, 0), at(0, 0), 1e-12);
    // This is where a crossing shows. For CrossedAndScaled the base v is 4 - 2 u', so the
    // surface's u derivative is -2 times the base's v derivative.
    expectNear(flat(1, 0), (at(h, 0) - at(-h, 0)) * (1.0 / (2 * h)), 1e-7);
    expectNear(flat(0, 1), (at(0, h) - at(0, -h)) * (1.0 / (2 * h)), 1e-7);
    // The inverse scale enters squared here: in the same case the factor is (-2) * (-2) = 4, and
    // the sign of a reversal drops out.
    expectNear(flat(2, 0), (at(h, 0) - at(0, 0) * 2.0 + at(-h, 0)) * (1.0 / (h * h)), 1e-5);
    expectNear(flat(0, 2), (at(0, h) - at(0, 0) * 2.0 + at(0, -h)) * (1.0 / (h * h)), 1e-5);
    // The mixed derivative takes one factor from each direction, for CrossedAndScaled -2 * 0.25 =
    // -0.5, so it keeps the sign that the pure second derivatives lose.
    expectNear(flat(1, 1), (at(h, h) - at(h, -h) - at(-h, h) + at(-h, -h)) * (1.0 / (4 * h * h)),
               1e-5);
  }
}

TEST(Gk_Surface3, HandednessFollowsTheMapAndTheSenseMarksTheFlat) {
  for (const MapCase& c : kMaps) {
    SCOPED_TRACE(c.name);
    const Gk_BaseSurface3Handle base(new Saddle);
    // One negative scale turns the parameter plane over, and so does a crossing; together they
    // cancel. ScaledAndShifted and Crossed therefore reverse the handedness, while
    // CrossedAndScaled keeps it.
    EXPECT_EQ(Gk_Surface3::Create(base, true, c.map)->IsRightHandedUV(), c.map.isForward());
    // The flat's flag has to follow the sense alone. A map that reverses the handedness must not
    // set it, or a consumer would count the reversal twice.
    for (const bool forward : {true, false}) {
      Gk_Flat3 flat(2);
      Gk_Surface3::Create(base, forward, c.map)->eval(QIROPoint2D(0, 0), &flat);
      EXPECT_EQ(flat.isNormalFlipped(), !forward);
    }
  }
}

TEST(Gk_Surface3, InvertOnAPlaneGivesBackTheParameters) {
  // The definition takes an origin and two direction vectors. These are neither unit nor
  // perpendicular: (2, 0, 0) and (1, 3, 0) have dot product 2. Projecting on each axis separately
  // would give v = 0.2 for the point at (1, 0), so the inversion has to solve for both parameters
  // together.
  const Gk_BaseSurface3Handle plane(new Gk_Plane3(
      Gk_Plane3Def(QIROPoint3D(1, 0, 0), QIROPoint3D(2, 0, 0), QIROPoint3D(1, 3, 0)), Gk_Span()));
  for (const MapCase& c : kMaps) {
    SCOPED_TRACE(c.name);
    const Gk_Surface3Handle surface = Gk_Surface3::Create(plane, true, c.map);
    const QIROPoint2D uv(0.25, -1.5);
    // The plane lies in z = 0, so the lift of 4 is along its normal and must not change the
    // parameters found.
    const QIROPoint3D above = surface->eval(uv, nullptr) + QIROPoint3D(0, 0, 4);
    Gk_Flat3 flat(2);
    const QIROPoint2D back = surface->invert(above, &flat);
    EXPECT_NEAR(back[0], uv[0], 1e-12);
    EXPECT_NEAR(back[1], uv[1], 1e-12);
    // The flat filled by the inversion describes the foot point on the surface, not the lifted
    // point that was passed in.
    expectNear(flat(0, 0), surface->eval(uv, nullptr), 1e-12);
  }
}

TEST(Gk_Surface3, SpanAndNetAreExpressedInTheSurfacesOwnParameters) {
  const double u[2] = {0.0, 2.0};
  const double v[2] = {-1.0, 1.0};
  const Gk_BaseSurface3Handle plane(new Gk_Plane3(
      Gk_Plane3Def(QIROPoint3D(), QIROPoint3D(1, 0, 0), QIROPoint3D(0, 1, 0)), Gk_Span(u, v)));
  for (const MapCase& c : kMaps) {
    SCOPED_TRACE(c.name);
    const Gk_Surface3Handle surface = Gk_Surface3::Create(plane, true, c.map);
    // The expected span comes from mapping the base's span directly. CrossedAndScaled turns u [0,
    // 2] and v [-1, 1] into u [1.5, 2.5] and v [-1, 7].
    Gk_Span expected(u, v);
    expected.apply(c.map);
    const Gk_Span span = surface->GetSpan();
    EXPECT_DOUBLE_EQ(span.getUDomain().low(), expected.getUDomain().low());
    EXPECT_DOUBLE_EQ(span.getUDomain().high(), expected.getUDomain().high());
    EXPECT_DOUBLE_EQ(span.getVDomain().low(), expected.getVDomain().low());
    EXPECT_DOUBLE_EQ(span.getVDomain().high(), expected.getVDomain().high());

    Gk_SurfApproxInfoHandle record;
    const QIROBSplineNetDef3D net = surface->bspline(nullptr, &record);
    // Stops here on failure, because the ranges and control points of an undefined net cannot be
    // read below.
    ASSERT_TRUE(net.isDefined());
    EXPECT_TRUE(record.IsValid());
    // Each corner of the net is the surface's point at the corner of its knot ranges.
    const Gk_Domain uRange = net.getUPartition().domain();
    const Gk_Domain vRange = net.getVPartition().domain();
    EXPECT_DOUBLE_EQ(uRange.low(), span.getUDomain().low());
    EXPECT_DOUBLE_EQ(vRange.high(), span.getVDomain().high());
    // The indices 0 and 1 serve as the corners because a plane's net has two points each way.
    // Index 0 has to sit at the low end even under a reversal: with ScaledAndShifted the first v
    // column is the base's v = 1, which maps to -2.5.
    for (const int iu : {0, 1}) {
      for (const int iv : {0, 1}) {
        const QIROPoint2D corner(iu == 0 ? uRange.low() : uRange.high(),
                                 iv == 0 ? vRange.low() : vRange.high());
        expectNear(net.getNet()[iu][iv].GetCoords(), surface->eval(corner, nullptr), 1e-12);
      }
    }
  }
}

// Records what a traversal delivers. The count shows that the callback ran exactly once, and the
// map is read from the base class afterwards, since it is not an argument of the callback.
class PlaneCatcher : public Gk_SurfaceCallback3 {
public:
  void doCallback(const Gk_Plane3Def& definition, bool rightHanded) override {
    ++planes;
    plane = definition;
    handed = rightHanded;
  }

  int planes = 0;
  Gk_Plane3Def plane;
  bool handed = false;
};

TEST(Gk_Surface3, TraverseHandsOverTheDefinitionWithTheMapComposedIn) {
  const Gk_Plane3Def definition(QIROPoint3D(0, 0, 1), QIROPoint3D(1, 0, 0), QIROPoint3D(0, 1, 0));
  const Gk_Surface3Handle surface = Gk_Surface3::Create(
      Gk_BaseSurface3Handle(new Gk_Plane3(definition, Gk_Span())), false, kMaps[3].map);
  PlaneCatcher catcher;
  surface->traverse(&catcher);
  EXPECT_EQ(catcher.planes, 1);
  EXPECT_EQ(catcher.plane.getOrigin(), definition.getOrigin());
  // The surface was created with sense false, yet the plane is reported right-handed: handedness
  // depends on the map, whose crossing and one negative scale cancel, and the sense stays out of
  // it.
  EXPECT_TRUE(catcher.handed);
  EXPECT_TRUE(catcher.getMap().isCross());
  EXPECT_EQ(catcher.getMap().first().getUMap().scale(), -0.5);
  // A null callback has to be accepted without a call through it.
  surface->traverse(nullptr);
}

TEST(Gk_Surface3, CreateNeedsABaseAndCopyClonesIt) {
  EXPECT_FALSE(Gk_Surface3::Create(Gk_BaseSurface3Handle(), true, Gk_BiLinMap()).IsValid());
  // A map with a part that cannot be inverted gives no surface.
  const Gk_BaseSurface3Handle saddle(new Saddle);
  // A u scale of 0 would need a division by zero to get back to the base; in the next check the
  // infinite v scale has no usable inverse either.
  EXPECT_FALSE(Gk_Surface3::Create(saddle, true, Gk_BiLinMap(1, 0, 0, 1, 1, 0)).IsValid());
  EXPECT_FALSE(Gk_Surface3::Create(saddle, true, Gk_BiLinMap(1, 1, 0, 1, HUGE_VAL, 0)).IsValid());
  const Gk_Surface3Handle surface = Gk_Surface3::Create(
      Gk_BaseSurface3Handle(new Gk_Plane3(
          Gk_Plane3Def(QIROPoint3D(), QIROPoint3D(1, 0, 0), QIROPoint3D(0, 1, 0)), Gk_Span())),
      false, kMaps[1].map);
  const Gk_Surface3Handle copy = Gk_Surface3::Copy(surface);
  ASSERT_TRUE(copy.IsValid());
  // Comparing the pointers proves that the plane was cloned and not shared; the checks below then
  // show that sense, map and geometry came along.
  EXPECT_NE(copy->getBase().Get(), surface->getBase().Get());
  EXPECT_FALSE(copy->isForward());
  expectNear(copy->eval(QIROPoint2D(1, 2), nullptr), surface->eval(QIROPoint2D(1, 2), nullptr),
             1e-15);
  EXPECT_EQ(copy->GetGkSurfaceType3(), Gk_SurfaceType3::Plane);
  EXPECT_TRUE(copy->isAnalytic());
}

TEST(Gk_Plane3, BoxAndNetNeedAFiniteSpan) {
  // The v direction has length 2, so z = 1 + 2 v and v from 0 to 3 spans z from 1 to 7.
  const Gk_Plane3 plane(
      Gk_Plane3Def(QIROPoint3D(0, 0, 1), QIROPoint3D(1, 0, 0), QIROPoint3D(0, 0, 2)), Gk_Span());
  QIROBox3D box;
  const double u[2] = {-1.0, 1.0};
  const double v[2] = {0.0, 3.0};
  ASSERT_EQ(plane.GetBoundingBox(Gk_Span(u, v), box), QIROResult::Ok);
  EXPECT_EQ(box.low(), QIROPoint3D(-1, 0, 1));
  EXPECT_EQ(box.high(), QIROPoint3D(1, 0, 7));
  // An unbounded plane has no box, so the call reports the bad argument instead of returning an
  // infinite or stale box as a success.
  EXPECT_EQ(plane.GetBoundingBox(Gk_Span(), box), QIROResult::InvalidArgument);
  Gk_SurfApproxInfoHandle record;
  EXPECT_FALSE(plane.bspline(Gk_Span(), nullptr, &record).isDefined());
  // The record must stay invalid when no net was made, so that a caller cannot take it for the
  // description of a result.
  EXPECT_FALSE(record.IsValid());
}
}  // namespace
