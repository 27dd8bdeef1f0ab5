// The surface tag's B-spline forms, measured: nets are evaluated here by their own knots and
// weights (an independent de Boor) and compared with the surface at a grid of parameters.
#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "qirobase/Gk_ErrMgr.h"
#include "qirobase/QIROValue.h"
#include "qirogeometry/Gk_SurfApproxInfo.h"
#include "qirogeometry/Gk_SurfApproxInfoHandle.h"
#include "qirotorvbase/Tv_OptionDoc.h"
#include "veltorv/VELtolerance.h"
#include "xtorv2k/geom/geom_test_kit.h"
#include "xtorv2k/tplgy/tv_surfacetag_fixtures.h"

namespace {

using namespace surfacetest;

// B-spline basis function i of degree p at t over the full knot vector (Cox and de Boor), with
// the end of the range counted into the last non-empty span.
double basis(const std::vector<double>& knots, int i, int p, double t) {
  // The recursion reads tEnd at degree 0 alone, where p is 0 and the index is the last one, so the
  // value compared there is the last knot of the vector.
  const double tEnd = knots[knots.size() - 1 - static_cast<size_t>(p)];
  if (p == 0) {
    const double a = knots[static_cast<size_t>(i)], b = knots[static_cast<size_t>(i) + 1];
    // Spans are half open so that a parameter on an inner knot belongs to one span, the one that
    // starts there; otherwise two neighbouring functions would both count it.
    if (t >= a && t < b) return 1.0;
    // At the very last knot the half-open test fails for every span. Over {0, 0, 1, 1} with t = 1,
    // span 1 (from 0 to 1) answers 1 here, and the empty span 2 (from 1 to 1) stays 0 because of a
    // < b.
    return t == tEnd && b == tEnd && a < b ? 1.0 : 0.0;
  }
  double value = 0.0;
  const double a = knots[static_cast<size_t>(i)], b = knots[static_cast<size_t>(i + p)];
  // A repeated knot makes the denominator 0; the term then counts as 0 instead of dividing. Over
  // {0, 0, 1, 1} with p = 1 and i = 0 this term drops out and the next one gives 1 - t.
  if (b > a) value += (t - a) / (b - a) * basis(knots, i, p - 1, t);
  const double c = knots[static_cast<size_t>(i) + 1], d = knots[static_cast<size_t>(i + p + 1)];
  if (d > c) value += (d - t) / (d - c) * basis(knots, i + 1, p - 1, t);
  return value;
}

// Evaluates the net as a rational surface: the sum of basis times weight times point, over the sum
// of basis times weight. The parameters must lie where the basis functions do not all vanish,
// since the result is divided by that second sum.
QIROPoint3D evalNet(const QIROBSplineNetDef3D& net, double u, double v) {
  // basis() indexes the full vector, so the list must repeat multiple knots; the own-net test
  // below compares this same list with such a vector, end knots included.
  const std::vector<double> ku = net.getUPartition().knotList(true);
  const std::vector<double> kv = net.getVPartition().knotList(true);
  double x = 0, y = 0, z = 0, w = 0;
  for (int i = 0; i < net.uSize(); ++i) {
    const double bu = basis(ku, i, net.uDegree(), u);
    // At most degree + 1 rows act at a given u, so the others are skipped before their v functions
    // are worked out.
    if (bu == 0.0) continue;
    for (int j = 0; j < net.vSize(); ++j) {
      const QIROWeightPoint3D& p = net.getNet()[i][j];
      // The coordinates are multiplied by the weight here, so they are read as plain positions,
      // not as ones already weighted.
      const double b = bu * basis(kv, j, net.vDegree(), v) * p.GetWeight();
      x += b * p.GetCoords()[0];
      y += b * p.GetCoords()[1];
      z += b * p.GetCoords()[2];
      w += b;
    }
  }
  // For a net whose weights are all 1, w is the sum of the basis functions, which is 1 within the
  // valid range, so the division changes nothing beyond rounding.
  return QIROPoint3D(x / w, y / w, z / w);
}

double distance(const QIROPoint3D& a, const QIROPoint3D& b) {
  return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) +
                   (a[2] - b[2]) * (a[2] - b[2]));
}

// The largest distance between the net and the truth over a 9 x 9 grid of the span.
double deviation(const QIROBSplineNetDef3D& net, const Gk_Span& span,
                 const std::function<QIROPoint3D(double, double)>& truth) {
  double worst = 0.0;
  const Gk_Domain& u = span.getUDomain();
  const Gk_Domain& v = span.getVDomain();
  for (int i = 0; i <= 8; ++i) {
    for (int j = 0; j <= 8; ++j) {
      // The shift moves the inner samples off the even eighths, and the last index lands exactly
      // on the high end. Over [0, 1] the u samples are 0.04625, 0.17125 and so on to 0.92125, then
      // 1; the low end itself is not sampled.
      const double a = u.low() + (u.high() - u.low()) * (i + 0.37 * (i < 8)) / 8.0;
      // A different shift from that in u, so the two directions are not sampled at matching
      // fractions: over [0, 1] the first v is 0.07625.
      const double b = v.low() + (v.high() - v.low()) * (j + 0.61 * (j < 8)) / 8.0;
      worst = std::max(worst, distance(evalNet(net, a, b), truth(a, b)));
    }
  }
  return worst;
}

Gk_Span spanOf(double u0, double u1, double v0, double v1) {
  return Gk_Span(Gk_Domain(u0, u1, 0.0), Gk_Domain(v0, v1, 0.0));
}

class SurfaceTagBSpline : public xtorv2k::test::NoLeakDefaultOptionsTest {};

// One analytic surface and what its conversion must report. The surface is made by a function, so
// nothing is created while the table is set up and each one exists for its own pass of the loop.
struct ConversionCase {
  const char* name;
  std::function<SURFACE*()> make;
  Gk_Span span;
  int pcurveState;
  bool periodicU, periodicV;  // the kernel's periodic form of the conversion, as the net's flags
};

TEST_F(SurfaceTagBSpline, NetsOfAnalyticSurfacesStayWithinTheStatedTolerance) {
  const ConversionCase cases[] = {
      {"Plane", [] { return planeSurface(1); }, spanOf(-1, 2, 0.5, 3), 0, false, false},
      {"Cylinder", [] { return cylinderSurface(); }, spanOf(0, 3, -kPi, kPi), 1, false, true},
      {"Cone", [] { return coneSurface(1.0, 0.6, 0.8); }, spanOf(0.2, 1.5, -1, 2), 1, false, true},
      {"EllipticalCone", [] { return coneSurface(0.5, 0.6, 0.8); }, spanOf(0, 1, -kPi, kPi), 1, false, true},
      {"Sphere", [] { return sphereSurface(3.0); }, spanOf(-kPi / 2, kPi / 2, -kPi, kPi), 0, false, true},
      {"Torus", [] { return torusSurface(3.0, 1.0); }, spanOf(-kPi, kPi, -kPi, kPi), 0, true, true},
  };
  for (const ConversionCase& c : cases) {
    SCOPED_TRACE(c.name);
    HeldSurface s(c.make());
    Gk_SurfApproxInfoHandle approx;
    const QIROBSplineNetDef3D net = s->bspline(c.span, nullptr, &approx);
    // An ASSERT ends the whole test, not just this pass: the checks after it need a defined net,
    // and the trace above names the case that failed.
    ASSERT_TRUE(net.isDefined());
    EXPECT_EQ(net.isUPeriodic(), c.periodicU);
    EXPECT_EQ(net.isVPeriodic(), c.periodicV);
    // A periodic net starts unclamped.
    EXPECT_EQ(net.getVPartition().isClampedStart(), !c.periodicV);
    ASSERT_TRUE(approx.IsValid());
    EXPECT_EQ(approx->getPCurveState(), c.pcurveState);
    // The record must state exactly the kernel's fit tolerance; the measurement at the end of the
    // loop then holds the net to that same figure.
    EXPECT_EQ(approx->getTolerance(), VELresfit);
    EXPECT_EQ(approx->getForm(), Gk_ApproxInfo::AnyForm);
    // Both spans in the record must be the one asked for. One end in each direction is compared,
    // and exactly, so a span that was recomputed or rounded on the way would fail.
    for (const Gk_Span* recorded : {&approx->getFirstSpan(), &approx->getSecondSpan()}) {
      EXPECT_EQ(recorded->getUDomain().low(), c.span.getUDomain().low());
      EXPECT_EQ(recorded->getVDomain().high(), c.span.getVDomain().high());
    }
    // The truth is the tag's own evaluation at the same (u, v). This checks the parametrisation as
    // well as the shape: a net lying on the surface but running at another speed would fail.
    const double worst = deviation(net, c.span, [&](double u, double v) {
      return s->eval(QIROPoint2D(u, v), nullptr);
    });
    EXPECT_LE(worst, VELresfit);
  }
}

// The two entry points fail differently: bspline_bs3 answers null, while bspline answers a net of
// size 0 and still fills in the record. Callers therefore cannot take a valid record as a sign
// that there is a net.
TEST_F(SurfaceTagBSpline, NothingToConvertGivesNoSurfaceButARecordAllTheSame) {
  struct EmptyCase {
    const char* name;
    std::function<SURFACE*()> make;
    Gk_Span span;
  };
  const EmptyCase cases[] = {
      {"NotANumberInTheSpan", [] { return cylinderSurface(); }, spanOf(0.0, std::nan(""), 0.0, 1.0)},
      {"InfiniteSpan", [] { return planeSurface(); }, spanOf(0.0, INFINITY, 0.0, 1.0)},
      {"DecreasingSpan", [] { return planeSurface(); }, spanOf(1.0, 0.0, 0.0, 1.0)},
      {"SplineWithoutItsBSpline", [] { return new SPLINE(); }, spanOf(0.0, 1.0, 0.0, 1.0)},
  };
  for (const EmptyCase& c : cases) {
    SCOPED_TRACE(c.name);
    HeldSurface s(c.make());
    EXPECT_EQ(s->bspline_bs3(c.span), nullptr);
    Gk_SurfApproxInfoHandle approx;
    const QIROBSplineNetDef3D net = s->bspline(c.span, nullptr, &approx);
    EXPECT_EQ(net.uSize(), 0);
    EXPECT_TRUE(approx.IsValid());
  }
  // Without a place for the record the net still comes.
  HeldSurface p(planeSurface());
  EXPECT_TRUE(p->bspline(spanOf(0, 1, 0, 1), nullptr, nullptr).isDefined());
}

// The unit cylinder about z of height 2 as a revolution, u along the axis over [0, 1], v round it.
spl_sur* unitCylinderRevolution() {
  // The vector carries the whole height, so u from 0 to 1 covers z from 0 to 2, which matches the
  // u range of the prism below.
  const straight profile = segment(VELposition(1, 0, 0), VELvector(0, 0, 2));
  return new rot_spl_sur(profile, VELposition(0, 0, 0), VELunit_vector(0, 0, 1));
}

// The hexagonal prism inscribed in it: 1 - cos 30 degrees (0.134) away at worst.
bs3_surface hexagonalPrism() {
  // Two rows of seven points with v running fastest, the order in which the kernel call below is
  // given its 2 x 7 net. The seventh point of a row repeats the first, which closes the hexagon.
  std::vector<VELposition> pts;
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j <= 6; ++j) pts.emplace_back(std::cos(j * kPi / 3), std::sin(j * kPi / 3), 2.0 * i);
  const double ku[4] = {0, 0, 1, 1};
  // Degree 1 with seven points needs 7 + 1 + 1 = 9 knots: the corner angles from 0 to 2 pi, with
  // the first and last doubled. Corner j thus sits at v = j pi / 3, the angle at which the
  // cylinder passes through it.
  std::vector<double> kv = {0};
  for (int j = 0; j <= 6; ++j) kv.push_back(j * kPi / 3);
  kv.push_back(2 * kPi);
  return bs3_surface_from_ctrlpts(1, 0, 0, 0, 2, 1, 0, 0, 0, 7, pts.data(), nullptr, 0.0, 4, ku,
                                  static_cast<int>(kv.size()), kv.data(), 0.0);
}

// Measures how far the net is from the cylinder wall, whatever its parametrisation: each point of
// the net is compared with its own radial projection, so the distance is |r - 1|. In the middle of
// a prism side r is 0.866, giving 0.134.
double offCylinder(const QIROBSplineNetDef3D& net) {
  return deviation(net, spanOf(0, 1, 0, 2 * kPi), [&](double u, double v) {
    const QIROPoint3D p = evalNet(net, u, v);
    // The net's point must be off the axis, since r divides below.
    const double r = std::hypot(p[0], p[1]);
    // The nearest point of the true cylinder to the net's point, at the net's height.
    return QIROPoint3D(p[0] / r, p[1] / r, p[2]);
  });
}

// The stated fit is what the spline claims for its approximation, and it is set freely here: the
// same prism, 0.134 off, is labelled 0.2 or 0.05 to steer the decision. The expected worst
// distance is read for refined cases alone.
struct RefineCase {
  const char* name;
  double statedFit;
  const char* option;  // value of the wanted-fit option, or null for none
  double expectedWorst;
  bool refined;
};

TEST_F(SurfaceTagBSpline, SplineCoarserThanTheWantedFitIsRefinedOnACopy) {
  // The geometry is the same throughout, so the stated fit against the wanted one decides.
  // Together the cases place the default wanted fit at 0.05 or above and below 0.2: a claim of
  // 0.05 is left alone by default but refined when 0.01 is asked for.
  const RefineCase cases[] = {
      {"CoarseDefault", 0.2, nullptr, 0.1, true},
      {"FineEnoughDefault", 0.05, nullptr, 0.0, false},
      {"OptionMinusOneIsTheDefault", 0.2, "-1", 0.1, true},
      {"FineEnoughForTheDefaultButNotTheOption", 0.05, "0.01", 0.01, true},
  };
  for (const RefineCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Options outlive a pass of the loop, so a value set by an earlier case would otherwise decide
    // a later one that relies on the default.
    Tv_OptionDoc::Reset();
    if (c.option != nullptr) {
      ASSERT_TRUE(Tv_OptionDoc::Set("_fitTolForSplineApprox", QIROValue(std::stod(c.option))));
    }
    HeldSurface s(new SPLINE(spline(unitCylinderRevolution(), hexagonalPrism(), c.statedFit)));
    Gk_SurfApproxInfoHandle approx;
    const QIROBSplineNetDef3D net = s->bspline(spanOf(0, 1, 0, 2 * kPi), nullptr, &approx);
    ASSERT_TRUE(net.isDefined());
    const double worst = offCylinder(net);
    if (c.refined) {
      EXPECT_LE(worst, c.expectedWorst);
    } else {
      // The prism itself.
      EXPECT_GT(worst, 0.1);
      // The bounds hold the unrefined prism between 0.1 and its true worst of 0.134, with room for
      // rounding. The grid does reach past 0.1: its first v is 27.45 degrees, 0.4575 along the
      // first side, where r = sqrt(1 - 0.4575 * 0.5425) = 0.867 and the distance is 0.133.
      EXPECT_LE(worst, 1.0 - std::cos(kPi / 6) + 1e-9);
    }
    // The shared surface keeps its own approximation.
    const spline& kept = static_cast<const spline&>(s.entity()->equation());
    EXPECT_EQ(kept.fitol(), c.statedFit);
    // Seven is the number of v points that hexagonalPrism() passes in; together with the unchanged
    // fit it shows that the refinement was not written back to the entity.
    EXPECT_EQ(bs3_surface_ncv(kept.sur()), 7);
  }
}

TEST_F(SurfaceTagBSpline, LimitsOfACylinderAreDroppedForTheConversionOnly) {
  HeldSurface c(cylinderSurface());
  // The surface is cut to u in [0, 0.5], while the conversion below asks for u up to 2, well past
  // the limit.
  c.entity()->equation_for_update().limit_u(VELinterval(0.0, 0.5));
  bs3_surface bs = c->bspline_bs3(spanOf(0.0, 2.0, -1.0, 1.0));
  ASSERT_NE(bs, nullptr);
  // The range has to cover what was asked for and may be larger, hence the one-sided comparisons;
  // had the limits held, the upper end would be 0.5.
  EXPECT_LE(bs3_surface_range_u(bs).start_pt(), 0.0 + 1e-9);
  EXPECT_GE(bs3_surface_range_u(bs).end_pt(), 2.0 - 1e-9);
  // The B-spline belongs to the caller, who must delete it.
  bs3_surface_delete(bs);
  // Dropping the limits on the entity itself would also give the wide range above, so this check
  // tells the two apart.
  EXPECT_TRUE(c.entity()->equation().subsetted());

  // A limited plane converts within its limits.
  HeldSurface p(planeSurface());
  p.entity()->equation_for_update().limit(VELpar_box(VELinterval(0.0, 0.5), VELinterval(0.0, 0.25)));
  bs = p->bspline_bs3(spanOf(0.0, 2.0, 0.0, 2.0));
  ASSERT_NE(bs, nullptr);
  // The plane's result is the overlap of request and limits: [0, 2] with [0, 0.5] in u and with
  // [0, 0.25] in v.
  EXPECT_NEAR(bs3_surface_range_u(bs).end_pt(), 0.5, 1e-12);
  EXPECT_NEAR(bs3_surface_range_v(bs).end_pt(), 0.25, 1e-12);
  bs3_surface_delete(bs);
}

// A net of nu x nv points over the given knots, forms found from the geometry; rational with a
// weight of 2 in the middle when asked.
SURFACE* splineFromNet(int du, const std::vector<double>& ku, int nu, int dv,
                       const std::vector<double>& kv, int nv, bool closeV, bool rational) {
  std::vector<VELposition> pts;
  std::vector<double> weights;
  for (int i = 0; i < nu; ++i) {
    for (int j = 0; j < nv; ++j) {
      // When closed, the last point of a row takes the first point's angle. The 0.1 * i * j lift
      // still uses the real j, so the two differ in z until the copy below.
      const int jj = closeV && j == nv - 1 ? 0 : j;
      pts.emplace_back(i, std::cos(jj * 2 * kPi / (nv - 1)), std::sin(jj * 2 * kPi / (nv - 1)) + 0.1 * i * j);
      // The integer halves pick a single point: for 4 x 5 points the weight of 2 goes to i = 2, j
      // = 2.
      weights.push_back(rational && i == nu / 2 && j == nv / 2 ? 2.0 : 1.0);
      // Makes the ends of the row identical to the last bit. The new point is already in the list,
      // so counting nv back from the size finds the row's first: in row 1 of a five-point net the
      // size is 10 and the index 5.
      if (closeV && j == nv - 1) pts.back() = pts[pts.size() - static_cast<size_t>(nv)];
    }
  }
  bs3_surface bs = bs3_surface_from_ctrlpts(du, rational, 0, 0, nu, dv, rational, closeV ? 1 : 0, 0,
                                            nv, pts.data(), rational ? weights.data() : nullptr, 0.0,
                                            static_cast<int>(ku.size()), ku.data(),
                                            static_cast<int>(kv.size()), kv.data(), 0.0);
  // A net that the kernel refuses comes back as null, and the test stops on it before wrapping the
  // surface. The fit of 0 declares the B-spline to be the exact geometry.
  return bs == nullptr ? nullptr : new SPLINE(bs, 0.0);
}

struct NetCase {
  const char* name;
  int du;
  std::vector<double> ku;
  int nu;
  bool closeV;
  bool rational;
  bool clampedU;
  bool periodicV;
};

TEST_F(SurfaceTagBSpline, SplinesOwnNetKeepsKnotsWeightsAndForms) {
  const std::vector<double> kv = {0, 0, 0, 1, 2, 3, 3, 3};  // quadratic, five points
  // In each case the u knots number nu + du + 1, for example 6 + 3 + 1 = 10 in the second. That
  // one repeats its start knot three times where a clamped cubic needs four, so it must come out
  // as unclamped.
  const NetCase cases[] = {
      {"ClampedCubic", 3, {0, 0, 0, 0, 1, 2, 2, 2, 2}, 5, false, false, true, false},
      {"ThreeEqualStartKnots", 3, {0, 0, 0, 1, 2, 3, 4, 5, 5, 5}, 6, false, false, false, false},
      {"ClosedInV", 2, {0, 0, 0, 1, 1, 1}, 3, true, false, true, true},
      {"Rational", 2, {0, 0, 0, 1, 2, 2, 2}, 4, false, true, true, false},
  };
  for (const NetCase& c : cases) {
    SCOPED_TRACE(c.name);
    SURFACE* made = splineFromNet(c.du, c.ku, c.nu, 2, kv, 5, c.closeV, c.rational);
    ASSERT_NE(made, nullptr);
    HeldSurface s(made);
    const QIROBSplineNetDef3D net = s->getSplineSurface();
    ASSERT_TRUE(net.isDefined());
    EXPECT_EQ(net.uSize(), c.nu);
    EXPECT_EQ(net.vSize(), 5);
    EXPECT_EQ(net.uDegree(), c.du);
    // Knots are compared without a tolerance: they are handed over as they are, repeats included.
    EXPECT_EQ(net.getUPartition().knotList(true), c.ku);
    EXPECT_EQ(net.getUPartition().isClampedStart(), c.clampedU);
    // This holds for the net closed in v too. It is flagged periodic and yet clamped, unlike the
    // periodic nets that the conversion of analytic surfaces gives, which start unclamped.
    EXPECT_TRUE(net.getVPartition().isClampedStart());
    EXPECT_FALSE(net.isUPeriodic());
    EXPECT_EQ(net.isVPeriodic(), c.periodicV);
    EXPECT_EQ(net.isRational(), c.rational);
    int weightsOtherThanOne = 0;
    for (const QIROPolygonWeight3D& row : net.getNet()) {
      for (const QIROWeightPoint3D& p : row) weightsOtherThanOne += p.GetWeight() != 1.0;
    }
    // The weight of 2 must arrive at one point and nowhere else; a net that is not rational must
    // carry weights of 1 throughout.
    EXPECT_EQ(weightsOtherThanOne, c.rational ? 1 : 0);
    EXPECT_EQ(net.getUPole(), QIROBSplineNetDef3D::PoleNotChecked);
    EXPECT_FALSE(net.getFlag());
    const spline& eq = static_cast<const spline&>(s.entity()->equation());
    const VELpar_box range = eq.param_range();
    const Gk_Span span = spanOf(range.low().u, range.high().u, range.low().v, range.high().v);
    // The bound is at rounding level, not the fit tolerance, because this net is the surface's own
    // and nothing is approximated.
    EXPECT_LE(deviation(net, span, [&](double u, double v) { return s->eval(QIROPoint2D(u, v), nullptr); }),
              1e-12);
  }
}

TEST_F(SurfaceTagBSpline, OnlyBSplinesHandOutTheirOwnNet) {
  std::vector<Gk_ErrMgr::Report> reports;
  // The handler writes into the local list, so the earlier one must be put back before the list
  // goes out of scope. The inner block ends first, which keeps the handler in place while the
  // surfaces are released.
  const Gk_ErrMgr::Handler previous =
      Gk_ErrMgr::setHandler([&](const Gk_ErrMgr::Report& r) { reports.push_back(r); });
  {
    HeldSurface revolution(splineOver(revolutionData(), 1e-3));
    HeldSurface cylinder(cylinderSurface());
    // Neither a procedural spline nor an analytic surface counts as an error here: the answer is
    // an empty net without a report. Checking the list before the next surface is made ties the
    // single report to the broken spline.
    EXPECT_EQ(revolution->getSplineSurface().uSize(), 0);
    EXPECT_EQ(cylinder->getSplineSurface().uSize(), 0);
    EXPECT_TRUE(reports.empty());
    // An exact spline without its B-spline breaks the tag's invariant.
    HeldSurface empty(new SPLINE());
    EXPECT_EQ(empty->getSplineSurface().uSize(), 0);
  }
  Gk_ErrMgr::setHandler(previous);
  // The size must be asserted before the first element is read.
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].file, "tv_surfacetag");
  EXPECT_EQ(reports[0].line, 883);
}

}  // namespace
