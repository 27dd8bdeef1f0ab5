/*
 * Presents a B-spline held in an int_cur as a curve with a direction. The B-spline is never
 * turned: when reversed_ is set, parameter t here means -t on the B-spline, so methods negate
 * parameters and ranges on the way in and out. cur() may replace the B-spline with a closer one,
 * sampled from the true curve of the data. data_ is never null, though the B-spline inside it may
 * be, and copies of an intcurve share nothing.
 */
#include "veltorv/intcurve.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "veltorv/exact_int_cur.h"
#include "veltorv/int_int_cur.h"
#include "veltorv/par_int_cur.h"
#include "veltorv/surface.h"

namespace {
// Interpolates the true curve of the data at its own parameters over the B-spline range, with
// more points until the deviation at the span middles is within tol. Null when it does not get
// there.
bs3_curve refitTrueCurve(const int_cur& data, double tol, double& achieved) {
  const VELinterval range = bs3_curve_range(data.cur());
  if (!range.finite()) return nullptr;
  // Nine attempts at most, doubling from 16 to 4096 spans. Any point the data can't supply ends
  // the search, since more samples would not help.
  for (int n = 16; n <= 4096; n *= 2) {
    std::vector<VELposition> pts(static_cast<std::size_t>(n) + 1);
    std::vector<double> ts(static_cast<std::size_t>(n) + 1);
    for (int i = 0; i <= n; ++i) {
      ts[static_cast<std::size_t>(i)] = range.interpolate(static_cast<double>(i) / n);
      if (!data.true_point(ts[static_cast<std::size_t>(i)], pts[static_cast<std::size_t>(i)]))
        return nullptr;
    }
    bs3_curve fit = bs3_curve_interp_knots(n + 1, pts.data(), ts.data(), VELvector(), VELvector());
    if (fit == nullptr) return nullptr;
    double worst = 0.0;
    for (int i = 0; i < n; ++i) {
      // The fit passes through its own samples, so the error is measured halfway between them:
      // with n = 16 on [0, 1] the first test is at 0.03125.
      const double t = range.interpolate((i + 0.5) / n);
      VELposition exact;
      if (!data.true_point(t, exact)) {
        bs3_curve_delete(fit);
        return nullptr;
      }
      worst = std::max(worst, (bs3_curve_position(t, fit) - exact).len());
    }
    if (worst <= tol) {
      achieved = worst;
      return fit;
    }
    bs3_curve_delete(fit);
  }
  return nullptr;
}
}  // namespace

intcurve::intcurve() : data_(new exact_int_cur(nullptr)) {}

intcurve::intcurve(bs3_curve cur, double fitol, const surface* s1, const surface* s2, bs2_curve p1,
                   bs2_curve p2, const VELinterval* range, bool, bool) {
  // Two surfaces give a curve that can be recomputed as their intersection, one surface with its
  // parameter curve gives one that can be recomputed through that surface, and anything else is
  // taken as exact.
  if (s1 != nullptr && s2 != nullptr) {
    data_.reset(new int_int_cur(cur, fitol, *s1, *s2, p1, p2));
  } else if (s1 != nullptr && p1 != nullptr && s2 == nullptr) {
    // par_int_cur has no place for a second parameter curve, so p2, which this constructor owns,
    // is freed here.
    bs2_curve_delete(p2);
    data_.reset(new par_int_cur(cur, fitol, *s1, p1));
  } else {
    data_.reset(new exact_int_cur(cur, fitol, s1, s2, p1, p2));
  }
  if (range != nullptr) limit(*range);
}

intcurve::intcurve(int_cur* data, bool reversed)
    : data_(data ? data : new exact_int_cur(nullptr)), reversed_(reversed) {}

// The data is cloned, so transforming, splitting or refitting one intcurve leaves the other alone.
// The mutex is not copied.
intcurve::intcurve(const intcurve& other)
    : curve(other), data_(other.data_->copy()), reversed_(other.reversed_) {}

intcurve& intcurve::operator=(const intcurve& other) {
  if (this != &other) {
    curve::operator=(other);
    data_.reset(other.data_->copy());
    reversed_ = other.reversed_;
  }
  return *this;
}

intcurve::~intcurve() = default;

curve* intcurve::copy_curve() const { return new intcurve(*this); }

// Refits only for a finite positive tol that is tighter than the stored one, or when forced: with
// fitol 1e-3, a tol of 1e-6 refits and 1e-2 does not. If the refit fails, the old B-spline comes
// back with its old fitol, so callers that need the tolerance must check fitol(). The result stays
// owned by the data, and a later refit or set_cur deletes it.
bs3_curve intcurve::cur(double tol, bool force) const {
  if (tol > 0.0 && std::isfinite(tol) && (force || tol < data_->fitol())) {
    std::lock_guard<std::mutex> lock(refitMutex_);
    // Tested again under the lock, because another thread may have tightened the fit while this
    // one waited.
    if (data_->cur() != nullptr && (force || tol < data_->fitol())) {
      double achieved = 0.0;
      bs3_curve fit = refitTrueCurve(*data_, tol, achieved);
      if (fit != nullptr) {
        bs3_curve_set_closed(fit);
        // The fit is built from points alone, so periodicity is carried over before set_cur
        // deletes the old B-spline.
        if (bs3_curve_periodic(data_->cur())) bs3_curve_set_periodic(fit);
        data_->set_cur(fit, achieved);
      }
    }
  }
  return data_->cur();
}

bool intcurve::cur_present() const { return data_->cur() != nullptr; }

void intcurve::set_cur(bs3_curve cur, double fitol, bool, bool) { data_->set_cur(cur, fitol); }

double intcurve::fitol() const { return data_->fitol(); }

const surface* intcurve::surf1(bool) const { return data_->surf1(); }
const surface* intcurve::surf2(bool) const { return data_->surf2(); }
bs2_curve intcurve::pcur1(bool) const { return data_->pcur1(); }
bs2_curve intcurve::pcur2(bool) const { return data_->pcur2(); }

// A parameter curve counts only together with its surface. Indices other than 1 and 2 give false.
bool intcurve::pcur_present(int i) const {
  if (i == 1) return data_->surf1() != nullptr && data_->pcur1() != nullptr;
  if (i == 2) return data_->surf2() != nullptr && data_->pcur2() != nullptr;
  return false;
}

// Only the flag changes. The subset limits must turn with it, as they are given in this curve's
// parameter, which changes sign.
curve& intcurve::negate() {
  reversed_ = !reversed_;
  negate_subset();
  return *this;
}

curve& intcurve::operator*=(const VELtransf& t) {
  data_->transform(t);
  return *this;
}

// A B-spline over [0, 10] gives [-10, 0] when reversed.
VELinterval intcurve::natural_range() const {
  const VELinterval r = bs3_curve_range(data_->cur());
  return reversed_ ? -r : r;
}

bool intcurve::natural_periodic() const { return bs3_curve_periodic(data_->cur()) != 0; }

bool intcurve::closed() const {
  // The B-spline's closed mark describes its full range, so it says nothing about a curve limited
  // to a part.
  if (!subsetted() && bs3_curve_closed(data_->cur())) return true;
  return curve::closed();
}

int intcurve::evaluate(double t, VELposition& pos, VELvector* derivs, int nd,
                       evaluate_curve_side side) const {
  // Returns the number of derivatives found. Without a B-spline or with a non-finite t it is 0 and
  // pos is left as it was.
  if (data_->cur() == nullptr || !std::isfinite(t)) return 0;
  if (!reversed_) return bs3_curve_evaluate(t, data_->cur(), pos, derivs, nd, side);
  // Reversed: B(-t); the k-th derivative changes sign with odd k, and the sides swap.
  const evaluate_curve_side mirrored = side == evaluate_curve_above   ? evaluate_curve_below
                                       : side == evaluate_curve_below ? evaluate_curve_above
                                                                      : side;
  const int done = bs3_curve_evaluate(-t, data_->cur(), pos, derivs, nd, mirrored);
  // Index k holds derivative k + 1, so the first and third at indices 0 and 2 flip, while the
  // second keeps its sign.
  for (int k = 0; k < done; k += 2) derivs[k] = -derivs[k];
  return done;
}

bool intcurve::point_perp(const VELposition& p, VELposition& foot, VELunit_vector* tangent,
                          VELvector* curvature, const double* guess, double* actual, bool) const {
  if (data_->cur() == nullptr || !std::isfinite(p.x()) || !std::isfinite(p.y()) ||
      !std::isfinite(p.z()))
    return false;
  double g = 0.0;
  const double* guessOnSpline = nullptr;
  if (guess != nullptr && std::isfinite(*guess)) {
    // The caller's guess is in this curve's parameter and the inversion works in the B-spline's,
    // so it is negated here and the answer is negated back below.
    g = reversed_ ? -*guess : *guess;
    guessOnSpline = &g;
  }
  double s = bs3_curve_invert(p, VELresabs, data_->cur(), guessOnSpline);
  if (!std::isfinite(s)) return false;
  const double t = reversed_ ? -s : s;
  VELvector d[2];
  // Going through evaluate rather than the B-spline makes the tangent point along this curve's own
  // direction.
  evaluate(t, foot, d, 2);
  if (tangent != nullptr) *tangent = VELunit_vector(d[0]);
  if (curvature != nullptr) {
    // (C' x C'') x C' / |C'|^4 holds for any parameter speed. A circle of radius 2 run by angle
    // has |C'| = |C''| = 2, giving 8 / 16 = 1/2 towards the centre. Zero speed gives a zero
    // vector.
    const double speed2 = d[0].len_sq();
    *curvature = speed2 > 0.0 ? (d[0] * d[1]) * d[0] / (speed2 * speed2) : VELvector();
  }
  if (actual != nullptr) *actual = t;
  return true;
}

double intcurve::length(double t0, double t1, bool) const {
  if (data_->cur() == nullptr || !std::isfinite(t0) || !std::isfinite(t1)) return 0.0;
  // From 2 to 5 here is -5 to -2 on the B-spline, so the ends swap as well as change sign.
  if (reversed_) return bs3_curve_length(data_->cur(), VELinterval(-t1, -t0));
  return bs3_curve_length(data_->cur(), VELinterval(t0, t1));
}

VELbox intcurve::bound(const VELinterval& range, const VELtransf* t) const {
  if (!range.finite() || range.empty() || data_->cur() == nullptr) return VELbox();
  const VELinterval onSpline = reversed_ ? -range : range;
  // The cut piece is a separate curve, so t can be applied to it without moving this one, and it
  // must be freed after its box is taken.
  bs3_curve piece = bs3_curve_subset(data_->cur(), onSpline);
  if (piece == nullptr) return curve::bound(range, t);
  if (t != nullptr) bs3_curve_trans(piece, *t);
  VELbox box = bs3_curve_box(piece);
  bs3_curve_delete(piece);
  return box;
}

namespace {

// Whether the B-spline breaks at knot k when evaluated from either side: in position (beyond
// VELresabs), in tangent direction (order 1 and up, beyond VELresnor), or in a higher derivative
// below the order (relative to its size). A knot that the multiplicity allows to break but where
// the curve runs on smoothly is no discontinuity.
bool breaksAt(bs3_curve c, double k, int order) {
  constexpr int kMostDerivatives = 3;
  // The arrays hold three derivatives, so a higher order is tested only up to the third.
  const int nd = std::min(order, kMostDerivatives);
  VELposition above, below;
  VELvector da[kMostDerivatives], db[kMostDerivatives];
  // A side that can't supply the derivatives asked for is counted as a break.
  if (bs3_curve_evaluate(k, c, above, da, nd, evaluate_curve_above) < nd ||
      bs3_curve_evaluate(k, c, below, db, nd, evaluate_curve_below) < nd) {
    return true;
  }
  if ((above - below).len() > VELresabs) return true;
  if (nd >= 1) {
    const double la = da[0].len(), lb = db[0].len();
    // With zero speed there is no direction to compare: zero on one side only is a break, zero on
    // both is not, and higher derivatives are then not looked at.
    if (la == 0.0 || lb == 0.0) return la != lb;
    // Lengths are divided out, so a change of speed alone, such as (1, 0, 0) to (3, 0, 0), passes
    // here.
    if ((da[0] / la - db[0] / lb).len() > VELresnor) return true;
  }
  for (int j = 1; j < nd; ++j) {
    const double size = std::max({1.0, da[j].len(), db[j].len()});
    if ((da[j] - db[j]).len() > 1e-6 * size) return true;
  }
  return false;
}

}  // namespace

std::vector<double> intcurve::all_discontinuities(int order) const {
  std::vector<double> result;
  bs3_curve c = data_->cur();
  if (c == nullptr || order < 1) return result;
  int n = 0;
  double* knots = nullptr;
  bs3_curve_knots(c, n, knots);
  const int degree = bs3_curve_degree(c);
  const VELinterval range = bs3_curve_range(c);
  const double kt = bs3_curve_knottol();
  for (int i = 0; i < n;) {
    // Knots within the tolerance of the first in the group count as one. Measuring from the first,
    // not the previous, keeps a chain of close knots from growing without limit.
    int j = i;
    while (j + 1 < n && knots[j + 1] - knots[i] <= kt) ++j;
    const int mult = j - i + 1;
    const double k = knots[i];
    // Range ends are not interior breaks. A knot of multiplicity m can break derivative degree + 1
    // - m, so on a cubic order 1 needs three equal knots and order 2 needs two. breaksAt then
    // drops those where the curve runs on smoothly.
    if (k > range.start_pt() + kt && k < range.end_pt() - kt && mult >= degree + 1 - order && breaksAt(c, k, order))
      result.push_back(reversed_ ? -k : k);
    i = j + 1;
  }
  delete[] knots;
  // Reversal lists knots 1, 2 as -1, -2, so the order has to be restored.
  std::sort(result.begin(), result.end());
  return result;
}

// Judges by knot multiplicity alone, without evaluating either side as all_discontinuities does.
// On a cubic, a single interior knot gives 3, a double 2 and a triple 1, the lowest derivative
// that may jump. A t that is no knot, or lies at a range end, gives 0.
int intcurve::discontinuous_at(double t) const {
  bs3_curve c = data_->cur();
  if (c == nullptr || !std::isfinite(t)) return 0;
  const double s = reversed_ ? -t : t;
  int n = 0;
  double* knots = nullptr;
  bs3_curve_knots(c, n, knots);
  const double kt = bs3_curve_knottol();
  const VELinterval range = bs3_curve_range(c);
  int mult = 0;
  for (int i = 0; i < n; ++i)
    if (std::fabs(knots[i] - s) <= kt) ++mult;
  delete[] knots;
  if (mult == 0 || !(s > range.start_pt() + kt && s < range.end_pt() - kt)) return 0;
  return bs3_curve_degree(c) - mult + 1;
}

curve* intcurve::split(double t, const VELposition* pos) {
  const VELinterval range = param_range();
  if (periodic() || data_->cur() == nullptr || !std::isfinite(t) || !range.finite() ||
      !(t > range.start_pt() && t < range.end_pt()))
    return curve::split(t, pos);
  // The lower part has to be taken before subset_to cuts this curve's data. Splitting [0, 10] at 4
  // returns [0, 4] and leaves [4, 10] here.
  curve* part = subset(VELinterval(range.start_pt(), t));
  if (part == nullptr) return nullptr;
  const VELinterval rest(t, range.end_pt());
  if (data_->subset_to(reversed_ ? -rest : rest)) {
    // The old limits belong to the uncut data. New ones are set only if the cut range differs from
    // the part wanted.
    unlimit();
    if (!(natural_range() == rest)) limit(rest);
  } else {
    limit(rest);
  }
  return part;
}

// Cuts a clone, so this curve is unchanged and the caller owns the result. The unique_ptr frees
// the clone if the cut fails.
curve* intcurve::subset(const VELinterval& range) const {
  if (!range.finite() || range.empty() || data_->cur() == nullptr) return nullptr;
  std::unique_ptr<int_cur> piece(data_->copy());
  if (!piece->subset_to(reversed_ ? -range : range)) return nullptr;
  return new intcurve(piece.release(), reversed_);
}
