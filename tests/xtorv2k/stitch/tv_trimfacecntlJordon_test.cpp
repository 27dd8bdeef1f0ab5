// Trimming-curve pieces on a plane and a sphere: which curve survives when the parameter curve
// and the 3D curve disagree, the 3D curve rebuilt from the parameter curve (judged against the
// surface image of the parameter curve), tangent corners cut into pieces, and ends snapped onto a
// pole of the surface.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "qirobase/QIROOption.h"
#include "qirogeometry/Gk_BiLinMap.h"
#include "qirogeometry/Gk_SurfApproxInfoHandle.h"
#include "qirotorvbase/Tv_OptionDoc.h"
#include "qiroovrel/QIROIdentifier.h"
#include "stitch/tv_trimfacecntl.h"
#include "stitch/tv_trimfacecntlContext.h"
#include "stitch/tv_trimfacecntlFit.h"
#include "stitch/tv_trimfacecntlJordon.h"
#include "support/kernel/EntityOwner.h"
#include "tplgy/tv_tagwalk.h"
#include "veltorv/CONE.h"
#include "veltorv/CURVE.h"
#include "veltorv/INTCURVE.h"
#include "veltorv/PCURVE.h"
#include "veltorv/PLANE.h"
#include "veltorv/SPHERE.h"
#include "veltorv/VELtolerance.h"
#include "veltorv/bs2_curve.h"
#include "veltorv/bs3_curve.h"
#include "veltorv/cone.h"
#include "veltorv/curve.h"
#include "veltorv/intcurve.h"
#include "veltorv/par_int_cur.h"
#include "veltorv/pcurve.h"
#include "veltorv/surface.h"

namespace {

using xtorv2k::detail::asEntity;
using xtorv2k::detail::asTag;

constexpr double kPi = 3.14159265358979323846;

// The 3D polyline through the points at the parameters 0, 1, 2, ... (exact, degree 1).
CURVE* polyline(const std::vector<VELposition>& points) {
  std::vector<double> knots = {0.0};
  for (std::size_t i = 0; i < points.size(); ++i) knots.push_back(static_cast<double>(i));
  knots.push_back(static_cast<double>(points.size() - 1));
  bs3_curve b = bs3_curve_from_ctrlpts(1, 0, 0, 0, static_cast<int>(points.size()), points.data(), nullptr, VELresabs,
                                       static_cast<int>(knots.size()), knots.data(), bs3_curve_knottol());
  return new INTCURVE(intcurve(b, 0.0));
}

// Whether the piece's 3D curve was made from its parameter curve (an intcurve over a
// parameter-space intersection). The old curve's address says nothing: a curve made after it was
// lost may take it over.
bool rebuiltFromPCurve(const Tv_JordonCntl& q) {
  const CURVE* c = asEntity<CURVE>(q.cur());
  if (c == nullptr || c->equation().type() != intcurve_type_number) return false;
  const intcurve& ic = static_cast<const intcurve&>(c->equation());
  return dynamic_cast<const par_int_cur*>(ic.get_int_cur()) != nullptr;
}

// The same in the surface's parameters.
PCURVE* polyline2d(const std::vector<VELpar_pos>& points, const surface& sf) {
  std::vector<double> knots = {0.0};
  for (std::size_t i = 0; i < points.size(); ++i) knots.push_back(static_cast<double>(i));
  knots.push_back(static_cast<double>(points.size() - 1));
  bs2_curve b = bs2_curve_from_par_pos(1, 0, 0, 0, static_cast<int>(points.size()), points.data(), nullptr, VELresabs,
                                       static_cast<int>(knots.size()), knots.data(), bs3_curve_knottol());
  return new PCURVE(pcurve(b, VELresfit, sf));
}

class TrimPiece : public ::testing::Test, protected xtorv::test::EntityOwner {
protected:
  void SetUp() override { Tv_OptionDoc::Reset(); }
  void TearDown() override {
    // Every piece left owns its curves, so that they go with it.
    for (Tv_JordonCntlHandle& h : kept_) {
      if (h.Get() != nullptr) h.Get()->setOwner(true);
    }
    kept_.clear();
    contexts_.clear();
    deleteOwned();
    Tv_OptionDoc::Reset();
  }

  Tv_TrimImportContext* context(SURFACE* sf, bool prefPCurve) {
    own(sf);
    contexts_.emplace_back(
        new Tv_TrimImportContext(asTag<Tv_SurfaceTag>(sf), Gk_BiLinMap(), Gk_SurfApproxInfoHandle(), nullptr, prefPCurve));
    return contexts_.back().get();
  }

  Tv_JordonCntlHandle piece(Tv_TrimImportContext* c, PCURVE* p, CURVE* cu, double low, double high) {
    Tv_JordonCntlHandle h(new Tv_JordonCntl(c));
    h.Get()->setPcur(asTag<Tv_PCurveTag>(p));
    h.Get()->setCur(asTag<Tv_CurveTag>(cu));
    h.Get()->setDomain(Gk_Domain(low, high, 1e-10));
    kept_.push_back(h);
    return h;
  }

  QIRODynamicArray<Tv_JordonCntlHandle> repaired(Tv_JordonCntlHandle h) {
    QIRODynamicArray<Tv_JordonCntlHandle> pieces = h.Get()->repair();
    for (Tv_JordonCntlHandle& q : pieces) kept_.push_back(q);
    return pieces;
  }

  // The largest distance between the piece's 3D curve and the surface image of its parameter
  // curve (or of the given one), over 21 samples of its domain.
  static double deviation(const Tv_JordonCntl& q, const pcurve& along, const surface& sf) {
    const curve& c = asEntity<CURVE>(q.cur())->equation();
    double worst = 0.0;
    for (int i = 0; i <= 20; ++i) {
      const double t = q.getDomain().low() + (q.getDomain().high() - q.getDomain().low()) * i / 20.0;
      worst = std::max(worst, (c.eval_position(t) - sf.eval_position(along.eval_position(t))).len());
    }
    return worst;
  }

private:
  std::vector<Tv_JordonCntlHandle> kept_;
  std::vector<std::unique_ptr<Tv_TrimImportContext>> contexts_;
};

struct PreferenceCase {
  const char* name;
  bool prefPCurve;
  double offset;    // of the 3D curve from the parameter curve's image, across it
  bool against;     // the 3D curve runs the other way
  bool agree;       // both curves stay
};

TEST_F(TrimPiece, DisagreeingCurvesLeaveTheOneTheFacePrefers) {
  const PreferenceCase cases[] = {
      {"agreeing, parameter curves preferred", true, 0.0, false, true},
      {"agreeing, 3D curves preferred", false, 0.0, false, true},
      {"within a hundredth of the chord", false, 0.005, false, true},
      {"apart, parameter curves preferred", true, 0.1, false, false},
      {"apart, 3D curves preferred", false, 0.1, false, false},
      {"on it but against it, parameter curves preferred", true, 0.0, true, false},
      {"on it but against it, 3D curves preferred", false, 0.0, true, false},
  };
  for (const PreferenceCase& c : cases) {
    SCOPED_TRACE(c.name);
    PLANE* plane = new PLANE(VELposition(0, 0, 0), VELunit_vector(0, 0, 1));
    Tv_TrimImportContext* ctx = context(plane, c.prefPCurve);
    PCURVE* p = polyline2d({VELpar_pos(0, 0), VELpar_pos(1, 0)}, plane->equation());
    VELposition a(0, c.offset, 0);
    VELposition b(1, c.offset, 0);
    if (c.against) std::swap(a, b);
    CURVE* cu = polyline({a, b});
    Tv_JordonCntlHandle h = piece(ctx, p, cu, 0.0, 1.0);
    QIRODynamicArray<Tv_JordonCntlHandle> pieces = repaired(h);
    ASSERT_EQ(pieces.size(), 1);
    const Tv_JordonCntl& q = *pieces[0].Get();
    if (c.agree) {
      EXPECT_EQ(q.pcur(), asTag<Tv_PCurveTag>(p));
      EXPECT_EQ(q.cur(), asTag<Tv_CurveTag>(cu));
    } else if (c.prefPCurve) {
      // The 3D curve was rebuilt from the parameter curve over the piece's domain.
      EXPECT_EQ(q.pcur(), asTag<Tv_PCurveTag>(p));
      ASSERT_NE(q.cur(), nullptr);
      EXPECT_TRUE(rebuiltFromPCurve(q));
      EXPECT_LT(deviation(q, p->equation(), plane->equation()), VELresfit);
      const VELinterval range = asEntity<CURVE>(q.cur())->equation().param_range();
      EXPECT_NEAR(range.start_pt(), 0.0, 1e-9);
      EXPECT_NEAR(range.end_pt(), 1.0, 1e-9);
    } else {
      EXPECT_EQ(q.pcur(), nullptr);
      EXPECT_EQ(q.cur(), asTag<Tv_CurveTag>(cu));
    }
  }
}

TEST_F(TrimPiece, AParameterCurveAloneGetsA3DCurveWithinTheFitTolerance) {
  // Straight in the surface's parameters, neither u nor v constant: the 3D curve is interpolated
  // span by span from the image of the parameter curve, which on the cylinder turns once round
  // the axis within its one knot span.
  struct Case {
    const char* name;
    SURFACE* (*make)();
    VELpar_pos from, to;
  };
  const Case cases[] = {
      {"a diagonal of a sphere away from its poles", [] { return static_cast<SURFACE*>(new SPHERE(VELposition(0, 0, 0), 2.0)); },
       VELpar_pos(-0.5, 0.2), VELpar_pos(0.3, 1.4)},
      {"a helix of one turn round a cylinder",
       [] {
         return static_cast<SURFACE*>(new CONE(
             cone(VELposition(0, 0, 0), VELunit_vector(0, 0, 1), VELvector(1, 0, 0), 1.0, 0.0, 1.0, 1.0)));
       },
       VELpar_pos(0.0, -kPi), VELpar_pos(1.0, kPi)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SURFACE* sf = c.make();
    Tv_TrimImportContext* ctx = context(sf, true);
    PCURVE* p = polyline2d({c.from, c.to}, sf->equation());
    Tv_JordonCntlHandle h = piece(ctx, p, nullptr, 0.0, 1.0);
    QIRODynamicArray<Tv_JordonCntlHandle> pieces = repaired(h);
    ASSERT_EQ(pieces.size(), 1);
    ASSERT_NE(pieces[0].Get()->cur(), nullptr);
    EXPECT_LT(deviation(*pieces[0].Get(), p->equation(), sf->equation()), VELresfit);
  }
}

struct CornerCase {
  const char* name;
  bool prefPCurve;
  double turnDegrees;
  int pieces;
};

TEST_F(TrimPiece, ACornerSharperThanThirtyDegreesCutsThePiece) {
  const CornerCase cases[] = {
      {"3D curve, 45 degrees", false, 45.0, 2},
      {"3D curve, 20 degrees", false, 20.0, 1},
      {"parameter curve, 45 degrees", true, 45.0, 2},
      {"parameter curve, 20 degrees", true, 20.0, 1},
  };
  for (const CornerCase& c : cases) {
    SCOPED_TRACE(c.name);
    Tv_OptionDoc::Set("SplitAtG1Disc", QIROValue(true));
    PLANE* plane = new PLANE(VELposition(0, 0, 0), VELunit_vector(0, 0, 1));
    Tv_TrimImportContext* ctx = context(plane, c.prefPCurve);
    const double turn = c.turnDegrees * kPi / 180.0;
    const VELposition corner[3] = {{0, 0, 0}, {1, 0, 0}, {1 + std::cos(turn), std::sin(turn), 0}};
    PCURVE* p = polyline2d({VELpar_pos(0, 0), VELpar_pos(1, 0), VELpar_pos(corner[2].x(), corner[2].y())},
                           plane->equation());
    CURVE* cu = polyline({corner[0], corner[1], corner[2]});
    Tv_JordonCntlHandle h = piece(ctx, p, cu, 0.0, 2.0);
    QIRODynamicArray<Tv_JordonCntlHandle> pieces = repaired(h);
    ASSERT_EQ(pieces.size(), c.pieces);
    if (c.pieces == 1) {
      EXPECT_EQ(pieces[0].Get()->cur(), asTag<Tv_CurveTag>(cu));
      continue;
    }
    // The part before the corner comes first; each piece ends at the corner or starts there.
    EXPECT_NEAR(pieces[0].Get()->getDomain().high(), 1.0, 1e-9);
    EXPECT_NEAR(pieces[1].Get()->getDomain().low(), 1.0, 1e-9);
    for (int i = 0; i < 2; ++i) {
      const Tv_JordonCntl& q = *pieces[i].Get();
      ASSERT_NE(q.cur(), nullptr);
      const QIROPoint3D s = q.start(false);
      const QIROPoint3D e = q.end(false);
      EXPECT_NEAR((VELposition(s[0], s[1], s[2]) - corner[i]).len(), 0.0, VELresabs);
      EXPECT_NEAR((VELposition(e[0], e[1], e[2]) - corner[i + 1]).len(), 0.0, VELresabs);
      // A 3D cut leaves no piece a parameter curve; a 2D cut leaves each its part.
      EXPECT_EQ(q.pcur() != nullptr, c.prefPCurve);
    }
  }
}

TEST_F(TrimPiece, AParameterCurveCornerIsKeptWholeWithoutSplitting) {
  // Splitting off: nothing is cut, but the 3D curve goes and is rebuilt along the parameter curve.
  PLANE* plane = new PLANE(VELposition(0, 0, 0), VELunit_vector(0, 0, 1));
  Tv_TrimImportContext* ctx = context(plane, true);
  PCURVE* p = polyline2d({VELpar_pos(0, 0), VELpar_pos(1, 0), VELpar_pos(1, 1)}, plane->equation());
  CURVE* cu = polyline({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
  Tv_JordonCntlHandle h = piece(ctx, p, cu, 0.0, 2.0);
  QIRODynamicArray<Tv_JordonCntlHandle> pieces = repaired(h);
  ASSERT_EQ(pieces.size(), 1);
  ASSERT_NE(pieces[0].Get()->cur(), nullptr);
  EXPECT_TRUE(rebuiltFromPCurve(*pieces[0].Get()));
  EXPECT_LT(deviation(*pieces[0].Get(), p->equation(), plane->equation()), VELresfit);
}

TEST_F(TrimPiece, APieceAlongAPoleIsAPoleAndGetsNo3DCurve) {
  SPHERE* ball = new SPHERE(VELposition(0, 0, 0), 1.0);
  Tv_TrimImportContext* ctx = context(ball, true);
  PCURVE* p = polyline2d({VELpar_pos(kPi / 2, 0.0), VELpar_pos(kPi / 2, 1.0)}, ball->equation());
  Tv_JordonCntlHandle h = piece(ctx, p, nullptr, 0.0, 1.0);
  EXPECT_TRUE(h.Get()->isPole());
  QIRODynamicArray<Tv_JordonCntlHandle> pieces = repaired(h);
  ASSERT_EQ(pieces.size(), 1);
  EXPECT_EQ(pieces[0].Get()->cur(), nullptr);
  // Neither curve: a pole, degenerate both ways.
  Tv_JordonCntlHandle empty = piece(ctx, nullptr, nullptr, 0.0, 1.0);
  EXPECT_TRUE(empty.Get()->isPole());
  EXPECT_TRUE(empty.Get()->isDegenerate(true, VELresabs));
  EXPECT_TRUE(empty.Get()->isDegenerate(false, VELresabs));
}

struct SnapCase {
  const char* name;
  double lastU;     // of the parameter curve's last control point
  double expected;  // after snapping
};

TEST_F(TrimPiece, EndsWithinResabsOfAPoleAreSnappedOntoIt) {
  const SnapCase cases[] = {
      {"just below the pole", kPi / 2 - 0.5 * VELresabs, kPi / 2},
      {"too far below the pole", kPi / 2 - 10 * VELresabs, kPi / 2 - 10 * VELresabs},
  };
  const sphere ball(VELposition(0, 0, 0), 1.0);
  const PLANE flat(VELposition(0, 0, 0), VELunit_vector(0, 0, 1));
  for (const SnapCase& c : cases) {
    SCOPED_TRACE(c.name);
    const VELpar_pos points[3] = {VELpar_pos(0.0, 0.0), VELpar_pos(kPi / 2 - 0.5 * VELresabs, 0.5),
                                  VELpar_pos(c.lastU, 1.0)};
    const double knots[5] = {0, 0, 1, 2, 2};
    pcurve pc(bs2_curve_from_par_pos(1, 0, 0, 0, 3, points, nullptr, 0.0, 5, knots, bs3_curve_knottol()), VELresfit,
              ball);
    snapPCurveEndsToSingularBoundary(pc);
    EXPECT_DOUBLE_EQ(pc.eval_position(2.0).u, c.expected);
    // An interior control point is never moved.
    EXPECT_DOUBLE_EQ(pc.eval_position(1.0).u, kPi / 2 - 0.5 * VELresabs);
  }
  // A plane has no singular boundary: nothing moves.
  const VELpar_pos points[2] = {VELpar_pos(0.0, 0.0), VELpar_pos(kPi / 2 - 0.5 * VELresabs, 1.0)};
  const double knots[4] = {0, 0, 1, 1};
  pcurve onPlane(bs2_curve_from_par_pos(1, 0, 0, 0, 2, points, nullptr, 0.0, 4, knots, bs3_curve_knottol()),
                 VELresfit, flat.equation());
  snapPCurveEndsToSingularBoundary(onPlane);
  EXPECT_DOUBLE_EQ(onPlane.eval_position(1.0).u, kPi / 2 - 0.5 * VELresabs);
}

TEST_F(TrimPiece, ALostCurveLeavesTheCurveSourceMap) {
  // The map is keyed by address: a curve made later where this one was must find nothing there.
  PLANE* plane = new PLANE(VELposition(0, 0, 0), VELunit_vector(0, 0, 1));
  Tv_TrimImportContext* ctx = context(plane, false);
  CURVE* kept = polyline({{0, 1, 0}, {1, 1, 0}});
  CURVE* lost = polyline({{0, 0, 0}, {1, 0, 0}});
  QIROHashMap<CURVE*, QIROIdentifier>& map = Tv_TrimFaceCntl::_torvCurveSourceEdgeMap;
  map.clear();
  map.insertIfAbsent(kept, QIROIdentifier());
  map.insertIfAbsent(lost, QIROIdentifier());
  Tv_JordonCntlHandle other = piece(ctx, nullptr, kept, 0.0, 1.0);
  Tv_JordonCntlHandle h = piece(ctx, nullptr, lost, 0.0, 1.0);
  h.Get()->loseCurve();
  EXPECT_EQ(h.Get()->cur(), nullptr);
  EXPECT_EQ(map.count(), 1);
  EXPECT_TRUE(map.contains(kept));
  map.clear();
}

}  // namespace
