// The bs3_surface functions over OCCT's Geom_BSplineSurface.
#include "veltorv/bs3_surface.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include <Geom_BSplineCurve.hxx>
#include <Geom_BSplineSurface.hxx>
#include <TColgp_Array2OfPnt.hxx>
#include <TColStd_Array2OfReal.hxx>

#include "occt/adaptor_cache.h"
#include "occt/bs3_curve_def.h"
#include "occt/bs3_surf_def.h"
#include "occt/occt_convert.h"
#include "veltorv/VELtolerance.h"

using namespace veltorv::detail;

namespace {
// Answer of the knot lookups for a null surface or an index out of range. NaN compares unequal
// even to itself, so callers have to test it with isnan.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Sample parameters across a direction: every knot and the middle of every span.
std::vector<double> acrossSamples(const TColStd_Array1OfReal& knots) {
  // Knots 0, 1, 3 give 0, 0.5, 1, 2, 3. The middles matter because two boundary curves can agree
  // at the knots and still part inside a span.
  std::vector<double> s;
  for (int i = knots.Lower(); i <= knots.Upper(); ++i) {
    s.push_back(knots(i));
    if (i < knots.Upper()) s.push_back(0.5 * (knots(i) + knots(i + 1)));
  }
  return s;
}

// The ends of direction u (or v) meet: S(u0, v) = S(u1, v) for samples of v; smooth when the
// derivatives across the seam agree too.
bool endsMeet(const Handle(Geom_BSplineSurface)& s, bool inU, bool smooth) {
  // Compares the two boundary curves of the direction at sample parameters of the other direction,
  // and stops at the first mismatch. The derivatives are compared as whole vectors, so a seam with
  // matching tangent directions but different speeds does not count as smooth.
  double u0, u1, v0, v1;
  s->Bounds(u0, u1, v0, v1);
  const std::vector<double> across = acrossSamples(inU ? s->VKnots() : s->UKnots());
  for (double w : across) {
    gp_Pnt a, b;
    gp_Vec au, av, bu, bv;
    if (inU) {
      s->D1(u0, w, a, au, av);
      s->D1(u1, w, b, bu, bv);
    } else {
      s->D1(w, v0, a, au, av);
      s->D1(w, v1, b, bu, bv);
    }
    if (a.Distance(b) > VELresabs) return false;
    if (smooth) {
      const gp_Vec& da = inU ? au : av;
      const gp_Vec& db = inU ? bu : bv;
      // The tolerance is relative to the longer derivative. Where both are zero the test reads 0 >
      // 0, so the sample passes.
      if ((da - db).Magnitude() > 1e-6 * std::max(da.Magnitude(), db.Magnitude())) return false;
    }
  }
  return true;
}

// Periodic here needs matching derivatives as well as matching positions; ends that only touch
// give closed.
bs_form formFromGeometry(const Handle(Geom_BSplineSurface)& s, bool inU) {
  if (!endsMeet(s, inU, false)) return bs_open;
  return endsMeet(s, inU, true) ? bs_periodic : bs_closed;
}

// Keeps the asked form when the geometry supports it.
bs_form checkedForm(const Handle(Geom_BSplineSurface)& s, bool inU, int asked) {
  // A negative request leaves the choice to the geometry, 0 is taken without a test, 1 asks for
  // closed and 2 or more for periodic. A request for periodic is tested for position only, so ends
  // that meet at an angle keep it, while formFromGeometry would answer closed for the same
  // surface.
  if (asked < 0) return formFromGeometry(s, inU);
  if (asked == 0) return bs_open;
  if (!endsMeet(s, inU, false)) return bs_open;
  return asked >= 2 ? bs_periodic : bs_closed;
}

// Bit 1: the first row of the direction collapses to a point; bit 2: the last.
int poleMask(const Handle(Geom_BSplineSurface)& s, bool inU) {
  // Only the control points of the two boundary rows are compared, each with the first of its row.
  // A surface whose first u row shrinks to a point while its last does not gives 1; both rows
  // collapsed give 3.
  const int rows = inU ? s->NbUPoles() : s->NbVPoles();
  const int across = inU ? s->NbVPoles() : s->NbUPoles();
  int mask = 0;
  for (int end = 0; end < 2; ++end) {
    const int row = end == 0 ? 1 : rows;
    const gp_Pnt first = inU ? s->Pole(row, 1) : s->Pole(1, row);
    bool collapsed = true;
    for (int k = 2; k <= across && collapsed; ++k) {
      const gp_Pnt p = inU ? s->Pole(row, k) : s->Pole(k, row);
      collapsed = p.Distance(first) <= VELresabs;
    }
    if (collapsed) mask |= end == 0 ? 1 : 2;
  }
  return mask;
}

// The knot span for one-sided evaluation in one direction (OCCT knot indices).
void sidedSpan(const TColStd_Array1OfReal& knots, double t, bool below, int& k1, int& k2) {
  // Finds the span holding t, then corrects it when t lies on a knot. With knots 0, 1, 2 and t = 1
  // the search stops at span 2-3; below turns that into 1-2, so the derivatives come from the
  // left. The bound n - 1 keeps t at or past the last knot in the last span.
  const int n = knots.Upper();
  int i = 1;
  while (i < n - 1 && t >= knots(i + 1)) ++i;
  k1 = i;
  k2 = i + 1;
  for (int j = 1; j <= n; ++j) {
    // A parameter within rounding of a knot counts as being on it, otherwise noise in t would
    // decide which side is evaluated.
    if (std::fabs(t - knots(j)) <= 1e-12 * std::max(1.0, std::fabs(t))) {
      if (below) {
        // The clamps handle the ends: below the first knot there is no span, so the first one is
        // used, and above the last knot the last one is used.
        k1 = std::max(1, j - 1);
      } else {
        k1 = std::min(j, n - 1);
      }
      k2 = k1 + 1;
      break;
    }
  }
}

// Changes a copy of the knots and hands them back in one call, because moving them one at a time
// could push a knot past its neighbour. The same offset on each knot leaves the shape alone and
// only moves the parameter range.
void shiftU(const Handle(Geom_BSplineSurface)& s, double delta) {
  if (delta == 0.0) return;
  TColStd_Array1OfReal k = s->UKnots();
  for (int i = k.Lower(); i <= k.Upper(); ++i) k(i) += delta;
  s->SetUKnots(k);
}

void shiftV(const Handle(Geom_BSplineSurface)& s, double delta) {
  if (delta == 0.0) return;
  TColStd_Array1OfReal k = s->VKnots();
  for (int i = k.Lower(); i <= k.Upper(); ++i) k(i) += delta;
  s->SetVKnots(k);
}

// At an interior knot of multiplicity m a spline of degree p is sure of p - m continuous
// derivatives, so the derivative of the given order may jump once m >= p + 1 - order. For degree 3
// and order 2 that means multiplicity 2 or more. The answer rests on multiplicities alone: a
// listed knot may still be smooth in the actual geometry. The two end knots are left out.
std::vector<double> discontinuities(const TColStd_Array1OfReal& knots,
                                    const TColStd_Array1OfInteger& mults, int degree, int order) {
  std::vector<double> result;
  if (order < 1) return result;
  for (int i = knots.Lower() + 1; i < knots.Upper(); ++i)
    if (mults(i) >= degree + 1 - order) result.push_back(knots(i));
  return result;
}

// The array comes from new[] and passes to the caller. An empty list gives null and a count of 0,
// not a zero-length array.
double* copyOut(const std::vector<double>& values, int& count) {
  count = static_cast<int>(values.size());
  if (values.empty()) return nullptr;
  double* out = new double[values.size()];
  std::copy(values.begin(), values.end(), out);
  return out;
}
}  // namespace

double bs3_surface_knottol() { return VELresnor; }

bs3_surface bs3_surface_from_ctrlpts(int degree_u, int rational_u, int form_u, int, int num_u,
                                     int degree_v, int rational_v, int form_v, int, int num_v,
                                     const VELposition ctrlpts[], const double weights[],
                                     double, int num_knots_u, const double knots_u[],
                                     int num_knots_v, const double knots_v[], double knot_tol) {
  const int maxDegree = Geom_BSplineSurface::MaxDegree();
  const bool rational = rational_u || rational_v;
  // The knot lists are the full ones with repeats, so each needs poles + degree + 1 entries: 4
  // poles of degree 3 take 8 knots. Weights are required only when a direction is flagged
  // rational.
  if (degree_u < 1 || degree_v < 1 || degree_u > maxDegree || degree_v > maxDegree ||
      num_u < degree_u + 1 || num_v < degree_v + 1 || ctrlpts == nullptr || knots_u == nullptr ||
      knots_v == nullptr || num_knots_u != num_u + degree_u + 1 ||
      num_knots_v != num_v + degree_v + 1 || (rational && weights == nullptr))
    return nullptr;
  // Written as a negated comparison so that NaN falls back to the default along with negative
  // values.
  if (!(knot_tol >= 0.0) || !std::isfinite(knot_tol)) knot_tol = bs3_surface_knottol();
  KnotRuns ru, rv;
  // OCCT takes distinct knots with multiplicities instead of a flat list, so the runs are split
  // first and then checked against the degree and the number of poles.
  if (!splitKnots(knots_u, num_knots_u, knot_tol, ru) || !knotsFitPoles(ru, degree_u, num_u) ||
      !splitKnots(knots_v, num_knots_v, knot_tol, rv) || !knotsFitPoles(rv, degree_v, num_v))
    return nullptr;
  TColgp_Array2OfPnt poles(1, num_u, 1, num_v);
  TColStd_Array2OfReal w(1, num_u, 1, num_v);
  for (int i = 0; i < num_u; ++i)
    for (int j = 0; j < num_v; ++j) {
      // The input net runs through v fastest and starts at 0, OCCT's arrays start at 1. With num_v
      // = 4, entry 6 is i = 1, j = 2 and becomes pole (2, 3).
      const int k = i * num_v + j;
      if (!isFinite(ctrlpts[k])) return nullptr;
      poles(i + 1, j + 1) = toGp(ctrlpts[k]);
      w(i + 1, j + 1) = rational ? weights[k] : 1.0;
      // The negated test refuses zero, negative and NaN weights alike; a rational point is divided
      // by the weighted sum, which has to stay positive.
      if (!(w(i + 1, j + 1) > 0.0) || !std::isfinite(w(i + 1, j + 1))) return nullptr;
    }
  const TColStd_Array1OfReal ku = toOcctReals(ru.values);
  const TColStd_Array1OfReal kv = toOcctReals(rv.values);
  const TColStd_Array1OfInteger mu = toOcctInts(ru.mults);
  const TColStd_Array1OfInteger mv = toOcctInts(rv.mults);
  // OCCT's constructor throws on data it does not accept; that ends here as a null surface.
  return guarded(
      [&]() -> bs3_surface {
        Handle(Geom_BSplineSurface) s =
            rational ? new Geom_BSplineSurface(poles, w, ku, kv, mu, mv, degree_u, degree_v)
                     : new Geom_BSplineSurface(poles, ku, kv, mu, mv, degree_u, degree_v);
        // The forms can be checked only now, since the test evaluates the finished surface.
        return new bs3_surf_def(s, checkedForm(s, true, form_u), checkedForm(s, false, form_v));
      },
      static_cast<bs3_surface>(nullptr));
}

bs3_surface bs3_surface_copy(bs3_surface sur) { return sur ? new bs3_surf_def(*sur) : nullptr; }

// The handle is taken by reference and cleared, so a second delete through the same variable does
// nothing.
void bs3_surface_delete(bs3_surface& sur) {
  delete sur;
  sur = nullptr;
}

void bs3_surface_eval(const VELpar_pos& uv, bs3_surface sur, VELposition& pos, VELvector* d1,
                      VELvector* d2) {
  // With a null surface or a non-finite parameter none of the outputs are written, so the caller
  // keeps what was in them.
  if (sur == nullptr || !isFinite(uv)) return;
  double u = uv.u, v = uv.v;
  // Wrapping has to come before evaluation because the OCCT surface is not periodic: outside its
  // knot range it would not repeat the shape.
  sur->wrap(u, v);
  const GeomAdaptor_Surface& s = adaptorFor(*sur);
  gp_Pnt p;
  // Only as many derivatives are computed as the caller has room for. Asking for d2 alone is
  // allowed; the first derivatives are then worked out and dropped.
  if (d2 != nullptr) {
    gp_Vec du, dv, duu, dvv, duv;
    s.D2(u, v, p, du, dv, duu, dvv, duv);
    // OCCT returns the mixed derivative last, while d2 is ordered uu, uv, vv.
    d2[0] = toVel(duu);
    d2[1] = toVel(duv);
    d2[2] = toVel(dvv);
    if (d1 != nullptr) {
      d1[0] = toVel(du);
      d1[1] = toVel(dv);
    }
  } else if (d1 != nullptr) {
    gp_Vec du, dv;
    s.D1(u, v, p, du, dv);
    d1[0] = toVel(du);
    d1[1] = toVel(dv);
  } else {
    s.D0(u, v, p);
  }
  pos = toVel(p);
}

VELposition bs3_surface_position(const VELpar_pos& uv, bs3_surface sur) {
  // If the evaluation is refused, this is returned just as its constructor leaves it.
  VELposition pos;
  bs3_surface_eval(uv, sur, pos);
  return pos;
}

// Evaluates from a chosen side of the knots and returns the number of derivative orders written. A
// return of 0 stands both for a position alone and for failure.
int bs3_surface_evaluate(const VELpar_pos& uv, bs3_surface sur, VELposition& pos, VELvector* derivs,
                         int nd, int quadrant) {
  if (sur == nullptr || !isFinite(uv)) return 0;
  if (derivs == nullptr) nd = 0;
  // derivs needs 2 entries for nd = 1 and 5 for nd = 2. Higher requests are cut to 2, so the
  // caller has to look at the returned count.
  nd = std::clamp(nd, 0, 2);
  double u = uv.u, v = uv.v;
  sur->wrap(u, v);
  const Handle(Geom_BSplineSurface)& s = sur->occ();
  // Quadrant 1 takes u from below, 2 takes both from below and 3 takes v from below. Other values
  // evaluate both from above.
  const bool belowU = quadrant == 1 || quadrant == 2;
  const bool belowV = quadrant == 2 || quadrant == 3;
  int u1, u2, v1, v2;
  sidedSpan(s->UKnots(), u, belowU, u1, u2);
  sidedSpan(s->VKnots(), v, belowV, v1, v2);
  return guarded(
      [&]() {
        gp_Pnt p;
        gp_Vec du, dv, duu, dvv, duv;
        if (nd == 0) {
          s->LocalD0(u, v, u1, u2, v1, v2, p);
        } else if (nd == 1) {
          s->LocalD1(u, v, u1, u2, v1, v2, p, du, dv);
        } else {
          s->LocalD2(u, v, u1, u2, v1, v2, p, du, dv, duu, dvv, duv);
        }
        // The outputs are filled after the OCCT call has returned, so an exception in it leaves
        // them unchanged.
        pos = toVel(p);
        if (nd >= 1) {
          derivs[0] = toVel(du);
          derivs[1] = toVel(dv);
        }
        if (nd >= 2) {
          derivs[2] = toVel(duu);
          derivs[3] = toVel(duv);
          derivs[4] = toVel(dvv);
        }
        return nd;
      },
      0);
}

VELpar_box bs3_surface_range(bs3_surface sur) {
  return VELpar_box(bs3_surface_range_u(sur), bs3_surface_range_v(sur));
}

VELinterval bs3_surface_range_u(bs3_surface sur) {
  if (sur == nullptr) return VELinterval();
  double u0, u1, v0, v1;
  sur->bounds(u0, u1, v0, v1);
  return VELinterval(u0, u1);
}

VELinterval bs3_surface_range_v(bs3_surface sur) {
  if (sur == nullptr) return VELinterval();
  double u0, u1, v0, v1;
  sur->bounds(u0, u1, v0, v1);
  return VELinterval(v0, v1);
}

void bs3_surface_reparam_u(double u0, double u1, bs3_surface sur) {
  if (sur == nullptr || !std::isfinite(u0) || !std::isfinite(u1) || !(u0 < u1)) return;
  const VELinterval r = bs3_surface_range_u(sur);
  TColStd_Array1OfReal k = sur->occ()->UKnots();
  // Maps the knots linearly so that the range starts at u0 and ends at u1. Going from [0, 2] to
  // [10, 14], knot 0.5 becomes 10 + 0.5 * 4 / 2 = 11. Poles and weights stay, so the shape does
  // not change.
  for (int i = k.Lower(); i <= k.Upper(); ++i)
    k(i) = u0 + (k(i) - r.start_pt()) * (u1 - u0) / r.length();
  guarded([&]() { sur->occ()->SetUKnots(k); return true; }, false);
  // The stored sample grid holds parameters as well as points, so it no longer fits once the knots
  // have moved.
  sur->touched();
}

void bs3_surface_reparam_v(double v0, double v1, bs3_surface sur) {
  if (sur == nullptr || !std::isfinite(v0) || !std::isfinite(v1) || !(v0 < v1)) return;
  const VELinterval r = bs3_surface_range_v(sur);
  TColStd_Array1OfReal k = sur->occ()->VKnots();
  // The same linear map as in bs3_surface_reparam_u, on the v knots.
  for (int i = k.Lower(); i <= k.Upper(); ++i)
    k(i) = v0 + (k(i) - r.start_pt()) * (v1 - v0) / r.length();
  guarded([&]() { sur->occ()->SetVKnots(k); return true; }, false);
  sur->touched();
}

void bs3_surface_reverse_u(bs3_surface sur) {
  if (sur == nullptr) return;
  // UReverse keeps the range and sends u to u0 + u1 - u. The shift by -(u0 + u1) then makes the
  // new parameter -u: on [1, 3], 1.5 goes to 2.5 and then to -1.5, and the range becomes [-3, -1].
  const VELinterval r = bs3_surface_range_u(sur);
  sur->occ()->UReverse();
  shiftU(sur->occ(), -(r.start_pt() + r.end_pt()));
  sur->touched();
}

void bs3_surface_reverse_v(bs3_surface sur) {
  if (sur == nullptr) return;
  // As for u: after the shift the point that was at v is found at -v.
  const VELinterval r = bs3_surface_range_v(sur);
  sur->occ()->VReverse();
  shiftV(sur->occ(), -(r.start_pt() + r.end_pt()));
  sur->touched();
}

void bs3_surface_swap_uv(bs3_surface sur) {
  if (sur == nullptr) return;
  sur->occ()->ExchangeUV();
  // The forms are stored beside the OCCT surface, so ExchangeUV does not move them and they have
  // to be swapped by hand. Swapping the directions also turns the normal du x dv around.
  const bs_form fu = sur->form_u();
  sur->set_form_u(sur->form_v());
  sur->set_form_v(fu);
  sur->touched();
}

void bs3_surface_trans(bs3_surface sur, const VELtransf& t) {
  if (sur == nullptr) return;
  const Handle(Geom_BSplineSurface)& s = sur->occ();
  // Transforming the poles transforms the whole surface, since its points are weighted averages of
  // them. Knots, weights and parameters remain as they were.
  for (int i = 1; i <= s->NbUPoles(); ++i)
    for (int j = 1; j <= s->NbVPoles(); ++j) s->SetPole(i, j, toGp(toVel(s->Pole(i, j)) * t));
  sur->touched();
}

bs3_surface bs3_surface_subset(bs3_surface sur, const VELpar_box& range) {
  if (sur == nullptr || !range.finite() || range.empty()) return nullptr;
  const VELpar_box whole = bs3_surface_range(sur);
  if (!(whole >> range)) return nullptr;
  // Clamping keeps the limits given to Segment inside the knot range, whatever slack the
  // containment test allows.
  double u0 = std::max(range.low().u, whole.low().u);
  double u1 = std::min(range.high().u, whole.high().u);
  double v0 = std::max(range.low().v, whole.low().v);
  double v1 = std::min(range.high().v, whole.high().v);
  const double kt = bs3_surface_knottol();
  // A piece no wider than the knot tolerance in either direction is refused, as its end knots
  // would count as one.
  if (!(u1 - u0 > kt) || !(v1 - v0 > kt)) return nullptr;
  return guarded(
      [&]() -> bs3_surface {
        Handle(Geom_BSplineSurface) piece = Handle(Geom_BSplineSurface)::DownCast(sur->occ()->Copy());
        // A direction that is kept whole, within the knot tolerance, keeps its form. A shortened
        // one becomes open because it has lost its seam. When both are whole the copy is returned
        // uncut.
        const bool wholeU = u0 - whole.low().u <= kt && whole.high().u - u1 <= kt;
        const bool wholeV = v0 - whole.low().v <= kt && whole.high().v - v1 <= kt;
        if (!wholeU || !wholeV) piece->Segment(u0, u1, v0, v1);
        return new bs3_surf_def(piece, wholeU ? sur->form_u() : bs_open,
                                wholeV ? sur->form_v() : bs_open);
      },
      static_cast<bs3_surface>(nullptr));
}

bs_form bs3_surface_form_u(bs3_surface sur) { return sur ? sur->form_u() : bs_open; }
bs_form bs3_surface_form_v(bs3_surface sur) { return sur ? sur->form_v() : bs_open; }
// Periodic counts as closed too; only an open form gives 0.
int bs3_surface_closed_u(bs3_surface sur) { return sur && sur->form_u() != bs_open ? 1 : 0; }
int bs3_surface_closed_v(bs3_surface sur) { return sur && sur->form_v() != bs_open ? 1 : 0; }
int bs3_surface_periodic_u(bs3_surface sur) { return sur && sur->form_u() == bs_periodic ? 1 : 0; }
int bs3_surface_periodic_v(bs3_surface sur) { return sur && sur->form_v() == bs_periodic ? 1 : 0; }

void bs3_surface_set_open_u(bs3_surface sur) {
  // Opening a direction needs no geometric test, and it stops the parameter wrapping in that
  // direction.
  if (sur) sur->set_form_u(bs_open);
}

void bs3_surface_set_open_v(bs3_surface sur) {
  if (sur) sur->set_form_v(bs_open);
}

int bs3_surface_set_closed_u(bs3_surface sur) {
  // A refusal leaves the stored form as it was. On success a periodic direction is lowered to
  // closed.
  if (sur == nullptr || !endsMeet(sur->occ(), true, false)) return 0;
  sur->set_form_u(bs_closed);
  return 1;
}

int bs3_surface_set_closed_v(bs3_surface sur) {
  if (sur == nullptr || !endsMeet(sur->occ(), false, false)) return 0;
  sur->set_form_v(bs_closed);
  return 1;
}

int bs3_surface_set_periodic_u(bs3_surface sur) {
  // Only the positions have to meet; the derivatives are not compared. Once the flag is set,
  // evaluation wraps u into the range.
  if (sur == nullptr || !endsMeet(sur->occ(), true, false)) return 0;
  sur->set_form_u(bs_periodic);
  return 1;
}

int bs3_surface_set_periodic_v(bs3_surface sur) {
  if (sur == nullptr || !endsMeet(sur->occ(), false, false)) return 0;
  sur->set_form_v(bs_periodic);
  return 1;
}

bs_form bs3_surface_determine_form_u(bs3_surface sur) {
  if (sur == nullptr) return bs_open;
  // Replaces the stored form by what the geometry shows. A direction set periodic by hand with a
  // kink at its seam comes back as closed.
  sur->set_form_u(formFromGeometry(sur->occ(), true));
  return sur->form_u();
}

bs_form bs3_surface_determine_form_v(bs3_surface sur) {
  if (sur == nullptr) return bs_open;
  sur->set_form_v(formFromGeometry(sur->occ(), false));
  return sur->form_v();
}

int bs3_surface_poles_u(bs3_surface sur) { return sur ? poleMask(sur->occ(), true) : 0; }
int bs3_surface_poles_v(bs3_surface sur) { return sur ? poleMask(sur->occ(), false) : 0; }

int bs3_surface_degree_u(bs3_surface sur) { return sur ? sur->occ()->UDegree() : 0; }
int bs3_surface_degree_v(bs3_surface sur) { return sur ? sur->occ()->VDegree() : 0; }
// The answer comes from OCCT's own state, not from the flags passed to bs3_surface_from_ctrlpts.
int bs3_surface_rational_u(bs3_surface sur) { return sur && sur->occ()->IsURational() ? 1 : 0; }
int bs3_surface_rational_v(bs3_surface sur) { return sur && sur->occ()->IsVRational() ? 1 : 0; }
int bs3_surface_ncu(bs3_surface sur) { return sur ? sur->occ()->NbUPoles() : 0; }
int bs3_surface_ncv(bs3_surface sur) { return sur ? sur->occ()->NbVPoles() : 0; }

int bs3_surface_nku(bs3_surface sur, int distinct) {
  if (sur == nullptr) return 0;
  if (distinct) return sur->occ()->NbUKnots();
  // The full count includes repeats: degree 3 with 4 poles gives 8, while the distinct count of
  // the same surface may be 2.
  return sur->occ()->NbUPoles() + sur->occ()->UDegree() + 1;
}

int bs3_surface_nkv(bs3_surface sur, int distinct) {
  if (sur == nullptr) return 0;
  if (distinct) return sur->occ()->NbVKnots();
  return sur->occ()->NbVPoles() + sur->occ()->VDegree() + 1;
}

double bs3_surface_ij_knu(bs3_surface sur, int i, int distinct) {
  if (sur == nullptr || i < 0) return kNaN;
  const Handle(Geom_BSplineSurface)& s = sur->occ();
  if (distinct) return i < s->NbUKnots() ? s->UKnot(i + 1) : kNaN;
  // In the full list index 0 is the knot at position degree, the last of the starting run on a
  // clamped surface. With degree 3 and knots 0, 1, 2 of multiplicities 4, 1, 4, index 0 gives 0,
  // index 1 gives 1, indices 2 to 5 give 2, and 6 gives NaN.
  const int full = i + s->UDegree();
  int count = 0;
  for (int k = 1; k <= s->NbUKnots(); ++k) {
    count += s->UMultiplicity(k);
    if (full < count) return s->UKnot(k);
  }
  return kNaN;
}

double bs3_surface_ij_knv(bs3_surface sur, int i, int distinct) {
  if (sur == nullptr || i < 0) return kNaN;
  const Handle(Geom_BSplineSurface)& s = sur->occ();
  if (distinct) return i < s->NbVKnots() ? s->VKnot(i + 1) : kNaN;
  // The same offset by the degree as in bs3_surface_ij_knu.
  const int full = i + s->VDegree();
  int count = 0;
  for (int k = 1; k <= s->NbVKnots(); ++k) {
    count += s->VMultiplicity(k);
    if (full < count) return s->VKnot(k);
  }
  return kNaN;
}

void bs3_surface_knots_u(bs3_surface sur, int& num_knots, double*& knots) {
  // Cleared before the null test, so a null surface yields an empty result instead of old values.
  num_knots = 0;
  knots = nullptr;
  if (sur == nullptr) return;
  knots = expandKnots(sur->occ()->UKnots(), sur->occ()->UMultiplicities(), num_knots);
}

void bs3_surface_knots_v(bs3_surface sur, int& num_knots, double*& knots) {
  num_knots = 0;
  knots = nullptr;
  if (sur == nullptr) return;
  knots = expandKnots(sur->occ()->VKnots(), sur->occ()->VMultiplicities(), num_knots);
}

bool bs3_surface_ij_ctrlpt(bs3_surface sur, int i, int j, VELposition& pt, double& weight) {
  if (sur == nullptr) return false;
  const Handle(Geom_BSplineSurface)& s = sur->occ();
  // Indices start at 0 here. On refusal pt and weight are not touched.
  if (i < 0 || j < 0 || i >= s->NbUPoles() || j >= s->NbVPoles()) return false;
  pt = toVel(s->Pole(i + 1, j + 1));
  weight = s->Weight(i + 1, j + 1);
  return true;
}

void bs3_surface_control_points(bs3_surface sur, int& num_u, int& num_v, VELposition*& pts) {
  num_u = num_v = 0;
  pts = nullptr;
  if (sur == nullptr) return;
  const Handle(Geom_BSplineSurface)& s = sur->occ();
  num_u = s->NbUPoles();
  num_v = s->NbVPoles();
  // Laid out as bs3_surface_from_ctrlpts reads it, v fastest, so the array can be passed back in.
  // The caller receives the new[] array; weights are not part of it.
  pts = new VELposition[static_cast<std::size_t>(num_u * num_v)];
  for (int i = 0; i < num_u; ++i)
    for (int j = 0; j < num_v; ++j) pts[i * num_v + j] = toVel(s->Pole(i + 1, j + 1));
}

void bs3_surface_to_array(bs3_surface sur, int& dim, int& rational_u, int& rational_v, int& form_u,
                          int& form_v, int& pole_u, int& pole_v, int& num_u, int& num_v,
                          VELposition*& ctrlpts, double*& weights, int& degree_u, int& num_knots_u,
                          double*& knots_u, int& degree_v, int& num_knots_v, double*& knots_v, int) {
  dim = 3;
  // No null test is needed up front: each of these calls answers a null surface with zero, open or
  // null, so the outputs are still set.
  rational_u = bs3_surface_rational_u(sur);
  rational_v = bs3_surface_rational_v(sur);
  form_u = bs3_surface_form_u(sur);
  form_v = bs3_surface_form_v(sur);
  pole_u = bs3_surface_poles_u(sur);
  pole_v = bs3_surface_poles_v(sur);
  degree_u = bs3_surface_degree_u(sur);
  degree_v = bs3_surface_degree_v(sur);
  bs3_surface_control_points(sur, num_u, num_v, ctrlpts);
  bs3_surface_knots_u(sur, num_knots_u, knots_u);
  bs3_surface_knots_v(sur, num_knots_v, knots_v);
  weights = nullptr;
  // One weight array serves both directions and covers the whole net even if just one of them is
  // rational. It relies on num_u and num_v from bs3_surface_control_points above.
  if (sur != nullptr && (rational_u || rational_v)) {
    weights = new double[static_cast<std::size_t>(num_u * num_v)];
    for (int i = 0; i < num_u; ++i)
      for (int j = 0; j < num_v; ++j) weights[i * num_v + j] = sur->occ()->Weight(i + 1, j + 1);
  }
}

VELbox bs3_surface_box(bs3_surface sur, double tol) {
  VELbox box;
  if (sur == nullptr) return box;
  const Handle(Geom_BSplineSurface)& s = sur->occ();
  // With positive weights the surface lies within the hull of its poles, so the box contains it
  // but may be loose: a quadratic arch with pole heights 0, 2, 0 rises to 1 while the box goes up
  // to 2.
  for (int i = 1; i <= s->NbUPoles(); ++i)
    for (int j = 1; j <= s->NbVPoles(); ++j) box |= toVel(s->Pole(i, j));
  return std::isfinite(tol) && tol > 0.0 ? enlarge_box(box, tol) : box;
}

int bs3_surface_discontinuities_u(bs3_surface sur, int order, double*& params) {
  params = nullptr;
  if (sur == nullptr) return 0;
  int count = 0;
  // params stays null when no knot qualifies, matching a count of 0.
  params = copyOut(discontinuities(sur->occ()->UKnots(), sur->occ()->UMultiplicities(),
                                   sur->occ()->UDegree(), order),
                   count);
  return count;
}

int bs3_surface_discontinuities_v(bs3_surface sur, int order, double*& params) {
  params = nullptr;
  if (sur == nullptr) return 0;
  int count = 0;
  params = copyOut(discontinuities(sur->occ()->VKnots(), sur->occ()->VMultiplicities(),
                                   sur->occ()->VDegree(), order),
                   count);
  return count;
}

bs3_curve bs3_curve_u_param_line(bs3_surface sur, double v) {
  if (sur == nullptr || !std::isfinite(v)) return nullptr;
  // wrap works on a pair, so u is a placeholder; only the wrapped v is used afterwards.
  double u = 0.0, w = v;
  sur->wrap(u, w);
  return guarded(
      [&]() -> bs3_curve {
        Handle(Geom_BSplineCurve) c = Handle(Geom_BSplineCurve)::DownCast(sur->occ()->VIso(w));
        if (c.IsNull()) return nullptr;
        // Holding v fixed leaves a curve that runs along u, so it takes over the u form.
        return new bs3_curve_def(c, sur->form_u());
      },
      static_cast<bs3_curve>(nullptr));
}

bs3_curve bs3_curve_v_param_line(bs3_surface sur, double u) {
  if (sur == nullptr || !std::isfinite(u)) return nullptr;
  // Mirror of bs3_curve_u_param_line: here v is the placeholder and the curve takes the v form.
  double w = u, v = 0.0;
  sur->wrap(w, v);
  return guarded(
      [&]() -> bs3_curve {
        Handle(Geom_BSplineCurve) c = Handle(Geom_BSplineCurve)::DownCast(sur->occ()->UIso(w));
        if (c.IsNull()) return nullptr;
        return new bs3_curve_def(c, sur->form_v());
      },
      static_cast<bs3_curve>(nullptr));
}
