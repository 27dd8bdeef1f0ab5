// The bs2_curve functions over OCCT's Geom2d_BSplineCurve; what they share with the bs3_curve
// functions is in occt/bs_curve_ops.h.
#include "veltorv/bs2_curve.h"

#include <cmath>
#include <vector>

#include <Geom2dAPI_Interpolate.hxx>

#include "occt/bs2_curve_def.h"
#include "occt/bs_curve_ops.h"
#include "occt/occt_convert.h"
#include "veltorv/VELtolerance.h"

using namespace veltorv::detail;

bs2_curve bs2_curve_from_par_pos(int degree, int rational, int closed, int periodic, int num_ctrlpts,
                                 const VELpar_pos ctrlpts[], const double weights[],
                                 double ctrlpt_tol, int num_knots, const double knots[],
                                 double knot_tol) {
  return curveFromCtrlpts<bs2_curve_def>(degree, rational, closed, periodic, num_ctrlpts, ctrlpts,
                                         weights, ctrlpt_tol, num_knots, knots, knot_tol);
}

bs2_curve bs2_curve_from_ctrlpts(int degree, int rational, int closed, int periodic, int num_ctrlpts,
                                 const VELposition ctrlpts[], const double weights[],
                                 double ctrlpt_tol, int num_knots, const double knots[],
                                 double knot_tol) {
  // The count is checked before it sizes the vector, since a negative one would turn into a huge
  // size_t.
  if (ctrlpts == nullptr || num_ctrlpts < 1) return nullptr;
  std::vector<VELpar_pos> uv(static_cast<std::size_t>(num_ctrlpts));
  for (int i = 0; i < num_ctrlpts; ++i) {
    // A 2D curve given with a z other than 0 is not a parameter-space curve.
    if (ctrlpts[i].z() != 0.0) return nullptr;
    // A NaN z has been turned away by now too, as it compares unequal to 0.0.
    uv[static_cast<std::size_t>(i)] = VELpar_pos(ctrlpts[i].x(), ctrlpts[i].y());
  }
  return bs2_curve_from_par_pos(degree, rational, closed, periodic, num_ctrlpts, uv.data(), weights,
                                ctrlpt_tol, num_knots, knots, knot_tol);
}

// The line runs from p0 at t0 to p1 at t1 at constant speed. With p0 = (0, 0), p1 = (2, 4) and the
// range 0 to 10, t = 5 gives (1, 2).
bs2_curve bs2_curve_make_line(const VELpar_pos& p0, const VELpar_pos& p1, double t0, double t1) {
  if (!isFinite(p0) || !isFinite(p1) || !std::isfinite(t0) || !std::isfinite(t1) || !(t0 < t1))
    return nullptr;
  const VELpar_pos pts[2] = {p0, p1};
  // Two control points of degree 1 need 2 + 1 + 1 = 4 knots; doubling each end makes the curve
  // start and end exactly on its points. Equal t0 and t1 would collapse all four into one, hence
  // the strict test above.
  const double knots[4] = {t0, t0, t1, t1};
  return bs2_curve_from_par_pos(1, 0, 0, 0, 2, pts, nullptr, 0.0, 4, knots, 0.0);
}

bs2_curve bs2_curve_interp_knots(int num_pts, const VELpar_pos pts[], const double params[],
                                 const VELpar_vec& start_deriv, const VELpar_vec& end_deriv) {
  // As for 3D curves, a derivative that is zero or not finite counts as not given.
  const auto given = [](const VELpar_vec& d) { return std::isfinite(d.len()) && d.len() > 0.0; };
  // Each end is judged by itself, so a curve may have a set direction at one end and be free at
  // the other. The flags go along with the vectors because a zero vector cannot serve as a
  // direction.
  return curveInterpKnots<Geom2dAPI_Interpolate, bs2_curve_def>(
      num_pts, pts, params, start_deriv, given(start_deriv), end_deriv, given(end_deriv));
}

// The result is a separate object that the caller releases with bs2_curve_delete.
bs2_curve bs2_curve_copy(bs2_curve cur) { return cur ? new bs2_curve_def(*cur) : nullptr; }

// Takes the handle by reference and nulls it, so a second call on the same variable does nothing.
// Other copies of the handle are left dangling.
void bs2_curve_delete(bs2_curve& cur) {
  delete cur;
  cur = nullptr;
}

void bs2_curve_eval(double t, bs2_curve cur, VELpar_pos& pos, VELpar_vec* d1, VELpar_vec* d2) {
  curveEval(t, cur, pos, d1, d2);
}

VELpar_pos bs2_curve_position(double t, bs2_curve cur) {
  VELpar_pos pos;
  bs2_curve_eval(t, cur, pos);
  return pos;
}

int bs2_curve_evaluate(double t, bs2_curve cur, VELpar_pos& pos, VELpar_vec* derivs, int nd,
                       int side) {
  // Only the sign of side counts: -1 and -5 both select the lower side, and 0 leaves the side
  // open. It matters where derivatives differ across a knot.
  const evaluate_curve_side s = side < 0   ? evaluate_curve_below
                                : side > 0 ? evaluate_curve_above
                                           : evaluate_curve_unknown;
  return curveEvaluate(t, cur, pos, derivs, nd, s);
}

VELinterval bs2_curve_range(bs2_curve cur) {
  // A null curve gives a default interval, so callers need not test the handle first.
  if (cur == nullptr) return VELinterval();
  return VELinterval(cur->first(), cur->last());
}

double bs2_curve_period(bs2_curve cur) { return cur ? cur->period() : 0.0; }

void bs2_curve_reparam(double t0, double t1, bs2_curve cur) { curveReparam(t0, t1, cur); }

void bs2_curve_reverse(bs2_curve cur) { curveReverse(cur); }

bs2_curve bs2_curve_subset(bs2_curve cur, const VELinterval& range, double, double* fit) {
  return curveSubset(cur, range, fit);
}

bs2_curve bs2_curve_split(bs2_curve& cur, double t) { return curveSplit(cur, t); }

bs2_curve bs2_curve_join(bs2_curve first, bs2_curve second) { return curveJoin(first, second); }

void bs2_curve_par_trans(bs2_curve cur, const VELpar_transf& t) {
  // An identity leaves the curve untouched and saves rewriting its control points.
  if (cur == nullptr || t.identity()) return;
  curveMapCtrlpts(cur, [&](const VELpar_pos& p) { return p * t; });
}

// Adding one offset to each control point moves the whole curve by that offset, with or without
// weights, because the basis functions sum to one. An offset that is not finite is ignored, since
// it would spoil every control point.
void bs2_curve_shift(bs2_curve cur, const VELpar_vec& offset) {
  if (cur == nullptr || !std::isfinite(offset.du) || !std::isfinite(offset.dv)) return;
  curveMapCtrlpts(cur, [&](const VELpar_pos& p) { return p + offset; });
}

// A null curve reports bs_open here, yet bs2_curve_open answers 0 for it, so the two are not
// interchangeable on a null handle.
bs_form bs2_curve_form(bs2_curve cur) { return cur ? cur->form() : bs_open; }
int bs2_curve_open(bs2_curve cur) { return cur && cur->form() == bs_open ? 1 : 0; }
// Unlike bs3_curve_closed, this asks the geometry, not the stored form.
int bs2_curve_closed(bs2_curve cur) { return cur && endsMeet(cur->occ(), VELresabs) ? 1 : 0; }
// Goes by the stored form alone, so ends that meet are not enough for a 1.
int bs2_curve_periodic(bs2_curve cur) { return cur && cur->form() == bs_periodic ? 1 : 0; }

// Affects what bs2_curve_open reports; bs2_curve_closed compares the end points and can still
// answer 1 afterwards.
void bs2_curve_set_open(bs2_curve cur) {
  if (cur) cur->set_form(bs_open);
}

int bs2_curve_set_closed(bs2_curve cur) { return curveSetMeetingForm(cur, bs_closed); }

int bs2_curve_set_periodic(bs2_curve cur) { return curveSetMeetingForm(cur, bs_periodic); }

bs_form bs2_curve_determine_form(bs2_curve cur) { return curveDetermineForm(cur); }

// The three queries give 0 for a null curve, which no real curve has as its degree or control
// point count.
int bs2_curve_degree(bs2_curve cur) { return cur ? cur->occ()->Degree() : 0; }
int bs2_curve_rational(bs2_curve cur) { return cur && cur->occ()->IsRational() ? 1 : 0; }
int bs2_curve_num_ctrlpts(bs2_curve cur) { return cur ? cur->occ()->NbPoles() : 0; }

void bs2_curve_knots(bs2_curve cur, int& num_knots, double*& knots) {
  curveKnots(cur, num_knots, knots);
}

void bs2_curve_to_array(bs2_curve cur, int& dim, int& degree, int& rational, int& num_ctrlpts,
                        VELpar_pos*& ctrlpts, double*& weights, int& num_knots, double*& knots) {
  dim = 2;
  degree = bs2_curve_degree(cur);
  rational = bs2_curve_rational(cur);
  curveControlPoints(cur, num_ctrlpts, ctrlpts);
  // The weight count is needed only for the call and is not handed to the caller.
  int numWeights = 0;
  curveWeights(cur, numWeights, weights);
  bs2_curve_knots(cur, num_knots, knots);
}

int bs2_curve_set_ctrlpt(bs2_curve cur, int i, const VELpar_pos& pt, double weight) {
  return curveSetCtrlpt(cur, i, pt, weight);
}

// The box is taken from the control points, so it can be larger than the curve itself: a curve
// need not reach its inner control points.
VELpar_box bs2_curve_box(bs2_curve cur, double tol) {
  VELpar_box box = curveCtrlptBox(cur);
  // tol is added on every side, so a u range of 0 to 1 with tol 0.1 becomes -0.1 to 1.1. A zero,
  // negative or non-finite tol leaves the box as it is, and the null test keeps the box of a
  // missing curve from being widened.
  if (cur != nullptr && std::isfinite(tol) && tol > 0.0) {
    box = VELpar_box(VELinterval(box.low().u - tol, box.high().u + tol),
                     VELinterval(box.low().v - tol, box.high().v + tol));
  }
  return box;
}
