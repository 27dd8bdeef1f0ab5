/*
 * Evaluates B-spline curves in space and in parameter space, and finds the parameter of the curve
 * point nearest to a position. Plain evaluation goes through the adaptor for a curve definition,
 * while one-sided evaluation works on the OCCT curve: chooseSpan picks a knot span, sided
 * evaluates in it, and sidedToKernel converts the results. The same templates serve the 3D and the
 * 2D overloads. Inversion takes its starts from the curve's sample table, refines them with
 * curveFoot, and lets a caller's guess decide between equally near answers and between periodic
 * branches.
 */
#include "occt/bspline_eval.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "geom/numerics.h"
#include "occt/adaptor_cache.h"
#include "occt/bs2_curve_def.h"
#include "occt/bs3_curve_def.h"
#include "occt/occt_convert.h"
#include "veltorv/VELtolerance.h"

namespace veltorv::detail {
namespace {

template <class Curve>
bool clamped(const Curve& c) {
  const int p = c->Degree();
  return c->Multiplicity(1) == p + 1 && c->Multiplicity(c->NbKnots()) == p + 1;
}

// The knot span to evaluate in (OCCT knot indices k1 < k2), or k1 = 0 for "no constraint".
template <class Curve>
void chooseSpan(const Curve& c, double& t, evaluate_curve_side side, bool periodic, int& k1,
                int& k2) {
  k1 = 0;
  k2 = 0;
  const int last = c->NbKnots();
  int i1 = 0;
  int i2 = 0;
  // The tolerance is 1e-12 up to |t| = 1 and grows with |t| beyond that, so that rounding in a
  // large parameter does not hide a knot. LocateU gives equal indices when t lies on a knot. With
  // knots 0, 1, 2 and t = 1 both are 2: "above" yields the span 2 to 3, "below" the span 1 to 2.
  c->LocateU(t, 1e-12 * std::max(1.0, std::fabs(t)), i1, i2);
  if (i1 != i2 || side == evaluate_curve_unknown) return;  // not on a knot
  const int i = i1;
  if (side == evaluate_curve_above) {
    if (i < last) {
      k1 = i;
      k2 = i + 1;
    } else if (periodic) {
      // t has to move along with the span, since its old value lies a whole period away from knot
      // 1.
      t = c->Knot(1);
      k1 = 1;
      k2 = 2;
    } else {
      // An open curve has nothing beyond its end, so the last span answers for both sides.
      k1 = last - 1;
      k2 = last;
    }
  } else {
    if (i > 1) {
      k1 = i - 1;
      k2 = i;
    } else if (periodic) {
      t = c->Knot(last);
      k1 = last - 1;
      k2 = last;
    } else {
      k1 = 1;
      k2 = 2;
    }
  }
}

template <class Curve, class Pnt, class Vec>
int sided(const Curve& c, double t, Pnt& p, Vec* out, int nd, evaluate_curve_side side,
          bool periodic) {
  int k1, k2;
  chooseSpan(c, t, side, periodic, k1, k2);
  Vec d1, d2, d3;
  if (k1 == 0) {
    if (nd <= 0) c->D0(t, p);
    else if (nd == 1) c->D1(t, p, d1);
    else if (nd == 2) c->D2(t, p, d1, d2);
    else c->D3(t, p, d1, d2, d3);
  } else {
    if (nd <= 0) c->LocalD0(t, k1, k2, p);
    else if (nd == 1) c->LocalD1(t, k1, k2, p, d1);
    else if (nd == 2) c->LocalD2(t, k1, k2, p, d1, d2);
    else c->LocalD3(t, k1, k2, p, d1, d2, d3);
  }
  if (nd >= 1) out[0] = d1;
  if (nd >= 2) out[1] = d2;
  if (nd >= 3) out[2] = d3;
  // Orders above three are fetched one by one, from the same span as the lower ones, so that all
  // derivatives belong to one side.
  for (int n = 4; n <= nd; ++n) out[n - 1] = k1 == 0 ? c->DN(t, n) : c->LocalDN(t, k1, k2, n);
  return std::max(0, nd);
}

template <class Def, class Pos, class Vel>
void evalWithAdaptor(const Def& cur, double t, Pos& pos, Vel* d1, Vel* d2) {
  const auto& c = adaptorFor(cur);
  typename Def::Types::Point p;
  typename Def::Types::Vector v1, v2;
  // D2 delivers the first derivative as well, so one call serves both, and d2 may be asked for
  // without d1.
  if (d2 != nullptr) {
    c.D2(t, p, v1, v2);
    *d2 = toVel(v2);
    if (d1 != nullptr) *d1 = toVel(v1);
  } else if (d1 != nullptr) {
    c.D1(t, p, v1);
    *d1 = toVel(v1);
  } else {
    c.D0(t, p);
  }
  pos = toVel(p);
}

template <class Curve, class Pos, class Vel>
int sidedToKernel(const Handle(Curve)& c, double t, Pos& pos, Vel* derivs, int nd,
                  evaluate_curve_side side, bool periodic) {
  using Vector = typename CurveTypes<Curve>::Vector;
  if (nd > 0 && derivs == nullptr) nd = 0;
  // Most callers ask for a few derivatives: keep those off the heap.
  Vector few[4];
  std::vector<Vector> many(nd > 4 ? static_cast<std::size_t>(nd) : 0);
  Vector* out = nd > 4 ? many.data() : few;
  typename CurveTypes<Curve>::Point p;
  const int done = guarded([&]() { return sided(c, t, p, out, nd, side, periodic); }, -1);
  // sided returns at least 0, so a negative count can only be the fallback. pos and derivs then
  // keep what the caller had in them.
  if (done < 0) return 0;
  pos = toVel(p);
  for (int i = 0; i < done; ++i) derivs[i] = toVel(out[i]);
  return done;
}
}  // namespace

bool isClamped(const Handle(Geom_BSplineCurve)& c) { return clamped(c); }
bool isClamped(const Handle(Geom2d_BSplineCurve)& c) { return clamped(c); }

void evalCurve(const bs3_curve_def& cur, double t, VELposition& pos, VELvector* d1, VELvector* d2) {
  evalWithAdaptor(cur, t, pos, d1, d2);
}

void evalCurve(const bs2_curve_def& cur, double t, VELpar_pos& pos, VELpar_vec* d1, VELpar_vec* d2) {
  evalWithAdaptor(cur, t, pos, d1, d2);
}

int evaluateCurveSided(const Handle(Geom_BSplineCurve)& c, double t, VELposition& pos,
                       VELvector* derivs, int nd, evaluate_curve_side side, bool periodic) {
  return sidedToKernel(c, t, pos, derivs, nd, side, periodic);
}

int evaluateCurveSided(const Handle(Geom2d_BSplineCurve)& c, double t, VELpar_pos& pos,
                       VELpar_vec* derivs, int nd, evaluate_curve_side side, bool periodic) {
  return sidedToKernel(c, t, pos, derivs, nd, side, periodic);
}

double invertCurve(const bs3_curve_def& cur, const VELposition& pos, const double* guess) {
  const GeomAdaptor_Curve& c = adaptorFor(cur);
  const bool periodic = cur.form() == bs_periodic;
  const double a = cur.first();
  const double b = cur.last();
  // On a periodic curve the search may step past the seam, so each parameter is wrapped before the
  // adaptor sees it.
  const CurveEvaluator eval = [&](double t, VELposition& p, VELvector& d1, VELvector& d2) {
    gp_Pnt q;
    gp_Vec v1, v2;
    c.D2(cur.wrap(t), q, v1, v2);
    p = toVel(q);
    d1 = toVel(v1);
    d2 = toVel(v2);
  };
  const gp_Pnt target = toGp(pos);
  const auto samples = cur.samples();
  const std::size_t n = samples->size();
  // Starts: every local minimum of the sample distances, nearest first, at most four.
  std::vector<std::pair<double, double>> starts;
  for (std::size_t i = 0; i < n; ++i) {
    const double d = (*samples)[i].p.SquareDistance(target);
    // A missing neighbour counts as infinitely far, which lets the first and the last sample be
    // starts too.
    const double before = i > 0 ? (*samples)[i - 1].p.SquareDistance(target) : HUGE_VAL;
    const double after = i + 1 < n ? (*samples)[i + 1].p.SquareDistance(target) : HUGE_VAL;
    if (d <= before && d <= after) starts.emplace_back(d, (*samples)[i].t);
  }
  std::sort(starts.begin(), starts.end());
  if (starts.size() > 4) starts.resize(4);
  double bestT = a;
  double bestD = HUGE_VAL;
  for (const auto& start : starts) {
    double d = HUGE_VAL;
    const double t = curveFoot(eval, pos, start.second, a, b, false, &d);
    if (d < bestD) {
      bestD = d;
      bestT = t;
    }
  }
  if (guess != nullptr && std::isfinite(*guess)) {
    double d = HUGE_VAL;
    const double local = curveFoot(eval, pos, *guess, periodic ? -HUGE_VAL : a,
                                   periodic ? HUGE_VAL : b, periodic, &d);
    // The guess wins a tie within VELresabs, but a clearly nearer global answer stands.
    if (d <= bestD + VELresabs) {
      bestT = local;
      bestD = d;
    }
    if (periodic) {
      const double period = b - a;
      // Whole periods are added, so the point stays the same. With period 10, a guess of 23 and
      // bestT = 4, round(1.9) = 2 gives 24.
      bestT += period * std::round((*guess - bestT) / period);
    }
  }
  return bestT;
}

}  // namespace veltorv::detail
