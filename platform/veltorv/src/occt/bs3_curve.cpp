// The bs3_curve functions over OCCT's Geom_BSplineCurve; what they share with the bs2_curve
// functions is in occt/bs_curve_ops.h.
#include "veltorv/bs3_curve.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include <Geom_BSplineCurve.hxx>
#include <TColgp_Array1OfPnt.hxx>

#include "geom/numerics.h"
#include "occt/adaptor_cache.h"
#include "occt/bs2_curve_def.h"
#include "occt/bs3_curve_def.h"
#include "occt/bs_curve_ops.h"
#include "occt/bspline_eval.h"
#include "occt/occt_convert.h"
#include "veltorv/VELtolerance.h"

using namespace veltorv::detail;

namespace {
// Stands for "no parameter" in inversion results. NaN compares unequal even to itself, so a caller
// has to test for it with std::isnan.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
}  // namespace

double bs3_curve_knottol() { return VELresnor; }

bs3_curve bs3_curve_from_ctrlpts(int degree, int rational, int closed, int periodic,
                                 int num_ctrlpts, const VELposition ctrlpts[],
                                 const double weights[], double ctrlpt_tol, int num_knots,
                                 const double knots[], double knot_tol, int dimension) {
  // Any other dimension is turned away before the arrays are read.
  if (dimension != 3) return nullptr;
  return curveFromCtrlpts<bs3_curve_def>(degree, rational, closed, periodic, num_ctrlpts, ctrlpts,
                                         weights, ctrlpt_tol, num_knots, knots, knot_tol);
}

// Lifts the curve into the plane z = 0. Degree, knots, multiplicities, weights and form carry over
// unchanged, so a parameter of the 2D curve gives the same point on the lifted one: (2, 5) becomes
// (2, 5, 0).
bs3_curve bs3_curve_from_bs2(bs2_curve cur) {
  if (cur == nullptr) return nullptr;
  const Handle(Geom2d_BSplineCurve)& c = cur->occ();
  TColgp_Array1OfPnt poles(1, c->NbPoles());
  for (int i = 1; i <= c->NbPoles(); ++i) poles(i) = gp_Pnt(c->Pole(i).X(), c->Pole(i).Y(), 0.0);
  // Weights() is a null pointer for a non-rational curve, so it may be dereferenced only in the
  // rational branch.
  Handle(Geom_BSplineCurve) lifted =
      c->IsRational() ? new Geom_BSplineCurve(poles, *c->Weights(), c->Knots(), c->Multiplicities(),
                                              c->Degree())
                      : new Geom_BSplineCurve(poles, c->Knots(), c->Multiplicities(), c->Degree());
  return wrapNew<bs3_curve_def>(lifted, cur->form());
}

// The copy constructor duplicates the OCCT curve itself, so edits to the copy never reach the
// original. The caller owns the result and gives it back through bs3_curve_delete.
bs3_curve bs3_curve_copy(bs3_curve cur) { return cur ? new bs3_curve_def(*cur) : nullptr; }

// The handle comes in by reference and is nulled, so a second call on the same variable does
// nothing. Other variables holding the same handle are left dangling.
void bs3_curve_delete(bs3_curve& cur) {
  delete cur;
  cur = nullptr;
}

void bs3_curve_eval(double t, bs3_curve cur, VELposition& pos, VELvector* d1, VELvector* d2) {
  curveEval(t, cur, pos, d1, d2);
}

VELposition bs3_curve_position(double t, bs3_curve cur) {
  VELposition pos;
  bs3_curve_eval(t, cur, pos);
  return pos;
}

int bs3_curve_evaluate(double t, bs3_curve cur, VELposition& pos, VELvector* derivs, int nd,
                       evaluate_curve_side side) {
  return curveEvaluate(t, cur, pos, derivs, nd, side);
}

VELinterval bs3_curve_range(bs3_curve cur) {
  if (cur == nullptr) return VELinterval();
  return VELinterval(cur->first(), cur->last());
}

// 0.0 means there is no period; bs3_curve_length tests for a value above zero before it repeats
// the knots.
double bs3_curve_period(bs3_curve cur) { return cur ? cur->period() : 0.0; }

void bs3_curve_reparam(double t0, double t1, bs3_curve cur) { curveReparam(t0, t1, cur); }

void bs3_curve_reverse(bs3_curve cur) { curveReverse(cur); }

bs3_curve bs3_curve_subset(bs3_curve cur, const VELinterval& range, double, double* fit) {
  return curveSubset(cur, range, fit);
}

bs3_curve bs3_curve_split(bs3_curve& cur, double t) { return curveSplit(cur, t); }

bs3_curve bs3_curve_join(bs3_curve first, bs3_curve second) { return curveJoin(first, second); }

bs3_curve bs3_curve_degree_elevate(bs3_curve cur) {
  // OCCT caps the degree, and a curve already at the cap gives null instead of an exception. Below
  // it the raise is done on a copy, so cur keeps its degree: a cubic goes in, and a separate
  // quartic of the same shape comes out.
  if (cur == nullptr || cur->occ()->Degree() >= Geom_BSplineCurve::MaxDegree()) return nullptr;
  bs3_curve raised = bs3_curve_copy(cur);
  raised->occ()->IncreaseDegree(cur->occ()->Degree() + 1);
  // The OCCT curve was edited in place and not through replace(), so the id and the sample table
  // have to be renewed by hand.
  raised->touched();
  return raised;
}

void bs3_curve_trans(bs3_curve cur, const VELtransf& t) {
  if (cur == nullptr) return;
  // A B-spline point is a weighted mean of its control points, so an affine map of those moves the
  // whole curve exactly. The knots stay, and with them the meaning of every parameter.
  curveMapCtrlpts(cur, [&](const VELposition& p) { return p * t; });
}

bs_form bs3_curve_form(bs3_curve cur) { return cur ? cur->form() : bs_open; }
// A null curve answers 0 here and in the next two functions, so 0 from this one does not imply
// closed. A periodic curve counts as closed as well: it answers 0, 1 and 1 in turn.
int bs3_curve_open(bs3_curve cur) { return cur && cur->form() == bs_open ? 1 : 0; }
int bs3_curve_closed(bs3_curve cur) { return cur && cur->form() != bs_open ? 1 : 0; }
int bs3_curve_periodic(bs3_curve cur) { return cur && cur->form() == bs_periodic ? 1 : 0; }

void bs3_curve_set_open(bs3_curve cur) {
  if (cur) cur->set_form(bs_open);
}

int bs3_curve_set_closed(bs3_curve cur) { return curveSetMeetingForm(cur, bs_closed); }

int bs3_curve_set_periodic(bs3_curve cur) { return curveSetMeetingForm(cur, bs_periodic); }

bs_form bs3_curve_determine_form(bs3_curve cur) { return curveDetermineForm(cur); }

int bs3_curve_degree(bs3_curve cur) { return cur ? cur->occ()->Degree() : 0; }
int bs3_curve_rational(bs3_curve cur) { return cur && cur->occ()->IsRational() ? 1 : 0; }
int bs3_curve_num_ctrlpts(bs3_curve cur) { return cur ? cur->occ()->NbPoles() : 0; }

void bs3_curve_control_points(bs3_curve cur, int& num_pts, VELposition*& pts) {
  curveControlPoints(cur, num_pts, pts);
}

void bs3_curve_weights(bs3_curve cur, int& num, double*& weights) {
  curveWeights(cur, num, weights);
}

void bs3_curve_knots(bs3_curve cur, int& num_knots, double*& knots) {
  curveKnots(cur, num_knots, knots);
}

void bs3_curve_to_array(bs3_curve cur, int& dim, int& degree, int& rational, int& num_ctrlpts,
                        VELposition*& ctrlpts, double*& weights, int& num_knots, double*& knots) {
  dim = 3;
  degree = bs3_curve_degree(cur);
  rational = bs3_curve_rational(cur);
  bs3_curve_control_points(cur, num_ctrlpts, ctrlpts);
  // The signature has no place for the weight count, so it lands in a local and is dropped;
  // num_ctrlpts is the count the caller gets.
  int numWeights = 0;
  bs3_curve_weights(cur, numWeights, weights);
  bs3_curve_knots(cur, num_knots, knots);
}

int bs3_curve_set_ctrlpt(bs3_curve cur, int i, const VELposition& pt, double weight) {
  return curveSetCtrlpt(cur, i, pt, weight);
}

// Works from the control points, whose hull contains the curve when the weights are positive, so
// the box can be larger than the curve needs. A zero, negative, infinite or NaN tolerance leaves
// it unenlarged.
VELbox bs3_curve_box(bs3_curve cur, double tol) {
  const VELbox box = curveCtrlptBox(cur);
  if (cur == nullptr) return box;
  return std::isfinite(tol) && tol > 0.0 ? enlarge_box(box, tol) : box;
}

double bs3_curve_length(bs3_curve cur) {
  if (cur == nullptr) return 0.0;
  return bs3_curve_length(cur, bs3_curve_range(cur));
}

// Integrates the speed |C'(t)| over the range. The derivatives can jump at knots, so these are
// passed along as break points for the integration. A null curve or an unbounded range gives 0.
double bs3_curve_length(bs3_curve cur, const VELinterval& range) {
  if (cur == nullptr || !range.finite()) return 0.0;
  const Handle(Geom_BSplineCurve)& c = cur->occ();
  std::vector<double> breaks;
  const double a = cur->first();
  const double period = cur->period();
  for (int i = 1; i <= c->NbKnots(); ++i) breaks.push_back(c->Knot(i));
  if (period > 0.0) {
    // Knots repeat in every period the range crosses.
    const double lo = std::min(range.start_pt(), range.end_pt());
    const double hi = std::max(range.start_pt(), range.end_pt());
    // Turns are numbered from the start of the curve. With knots 0, 1, 2, period 2 and the range 3
    // to 5, the first turn is floor(1.5) = 1 and the last floor(2.5) = 2, so the breaks become 2,
    // 3, 4 and 4, 5, 6, with the seam at 4 listed twice.
    const double firstTurn = std::floor((lo - a) / period);
    const double lastTurn = std::floor((hi - a) / period);
    // The limit bounds the size of the list and keeps the cast to long in range. Beyond it the
    // knots of the base period alone are used.
    if (lastTurn - firstTurn < 1e6) {
      // Counted, not stepped: far from the origin a step of one turn no longer changes the sum.
      std::vector<double> all;
      const long turns = static_cast<long>(lastTurn - firstTurn) + 1;
      for (long i = 0; i < turns; ++i)
        for (double k : breaks) all.push_back(k + (firstTurn + static_cast<double>(i)) * period);
      breaks.swap(all);
    }
  }
  // The adaptor is asked only for parameters that wrap() has folded into the base range; on a
  // curve that is not periodic, wrap() hands them through unchanged.
  const GeomAdaptor_Curve& adaptor = adaptorFor(*cur);
  return integrateSpeed(
      [&](double t) {
        gp_Pnt p;
        gp_Vec d;
        adaptor.D1(cur->wrap(t), p, d);
        return d.Magnitude();
      },
      range.start_pt(), range.end_pt(), breaks);
}

// The tolerance argument is ignored, and guess may be null. A null curve or a position with a
// non-finite coordinate gives NaN, not a parameter that could be mistaken for an answer.
double bs3_curve_invert(const VELposition& pos, double, bs3_curve cur, const double* guess) {
  if (cur == nullptr || !isFinite(pos)) return kNaN;
  return invertCurve(*cur, pos, guess);
}

double bs3_curve_estimate_param(bs3_curve cur, const VELposition& pos) {
  // With no guess the inversion has to find its own starting point; VELresabs merely fills the
  // argument that is ignored.
  return bs3_curve_invert(pos, VELresabs, cur, nullptr);
}
