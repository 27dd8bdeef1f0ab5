/*
 * Holds a parameter-space B-spline with its surface, a direction flag and a (u, v) offset. The
 * B-spline is owned and stays in its own direction: when reversed_ is set, t here is -t on it, and
 * ranges are negated and swapped. Evaluation and bounds add the offset afterwards. Methods that
 * cut build the new pieces before freeing the old B-spline.
 */
#include "veltorv/pcurve.h"

#include <cmath>

#include "veltorv/intcurve.h"
#include "veltorv/surface.h"

pcurve::pcurve() = default;

pcurve::pcurve(bs2_curve cur, double fitol, const surface& sf, int, int, int, int, bool, double)
    : cur_(cur), fitol_(fitol >= 0.0 ? fitol : 0.0), surf_(sf.copy_surf()) {}

pcurve::pcurve(const intcurve& ic, int index) {
  // The size of the index picks the first or second parameter curve and its sign the direction.
  // Any other index, or an absent curve, leaves this pcurve empty.
  const int which = index < 0 ? -index : index;
  bs2_curve source = which == 1 ? ic.pcur1() : which == 2 ? ic.pcur2() : nullptr;
  const surface* sf = which == 1 ? ic.surf1() : which == 2 ? ic.surf2() : nullptr;
  if (source == nullptr) return;
  cur_ = bs2_curve_copy(source);
  fitol_ = ic.fitol();
  if (sf != nullptr) surf_.reset(sf->copy_surf());
  // The intcurve's own reversal runs its parameter the other way; a negative index turns the
  // parameter curve once more.
  reversed_ = ic.reversed() != (index < 0);
}

pcurve::pcurve(const pcurve& other)
    : cur_(bs2_curve_copy(other.cur_)),
      fitol_(other.fitol_),
      surf_(other.surf_ ? other.surf_->copy_surf() : nullptr),
      reversed_(other.reversed_),
      offset_(other.offset_) {}

pcurve& pcurve::operator=(const pcurve& other) {
  // Without this test, assigning to itself would free the B-spline and then copy it.
  if (this != &other) {
    bs2_curve_delete(cur_);
    cur_ = bs2_curve_copy(other.cur_);
    fitol_ = other.fitol_;
    surf_.reset(other.surf_ ? other.surf_->copy_surf() : nullptr);
    reversed_ = other.reversed_;
    offset_ = other.offset_;
  }
  return *this;
}

pcurve::~pcurve() { bs2_curve_delete(cur_); }

void pcurve::eval(double t, VELpar_pos& pos, VELpar_vec* d1, VELpar_vec* d2) const {
  VELpar_vec d[2];
  const int n = d2 != nullptr ? 2 : (d1 != nullptr ? 1 : 0);
  // Neither derivative is written unless all those asked for were found, though pos may have
  // changed.
  if (evaluate(t, pos, d, n) < n) return;
  if (d1 != nullptr) *d1 = d[0];
  if (d2 != nullptr) *d2 = d[1];
}

VELpar_pos pcurve::eval_position(double t) const {
  VELpar_pos pos;
  evaluate(t, pos, nullptr, 0);
  return pos;
}

VELpar_vec pcurve::eval_deriv(double t) const {
  VELpar_pos pos;
  VELpar_vec d;
  evaluate(t, pos, &d, 1);
  return d;
}

int pcurve::evaluate(double t, VELpar_pos& pos, VELpar_vec* derivs, int nd, int side) const {
  if (cur_ == nullptr || !std::isfinite(t)) return 0;
  int done = 0;
  if (reversed_) {
    // Running backwards swaps the sides, so side is negated, and odd derivatives change sign in
    // the next step.
    done = bs2_curve_evaluate(-t, cur_, pos, derivs, nd, -side);
    for (int k = 0; k < done; k += 2) derivs[k] = -derivs[k];
  } else {
    done = bs2_curve_evaluate(t, cur_, pos, derivs, nd, side);
  }
  pos += offset_;
  return done;
}

VELinterval pcurve::param_range() const {
  const VELinterval r = bs2_curve_range(cur_);
  return reversed_ ? -r : r;
}

double pcurve::param_period() const { return bs2_curve_period(cur_); }

bool pcurve::periodic() const { return bs2_curve_periodic(cur_) != 0; }

bool pcurve::closed() const { return bs2_curve_closed(cur_) != 0; }

VELpar_box pcurve::bound(const VELinterval& range, const curve*) const {
  if (cur_ == nullptr || !range.finite()) return VELpar_box();
  bs2_curve piece = bs2_curve_subset(cur_, reversed_ ? -range : range);
  // If the range can't be cut, the box of the whole B-spline is used, which is larger but still
  // contains the part.
  const VELpar_box box = bs2_curve_box(piece ? piece : cur_);
  bs2_curve_delete(piece);
  if (box.unknown()) return box;
  return VELpar_box(VELinterval(box.low().u + offset_.du, box.high().u + offset_.du),
                    VELinterval(box.low().v + offset_.dv, box.high().v + offset_.dv));
}

pcurve& pcurve::negate() {
  reversed_ = !reversed_;
  return *this;
}

bool pcurve::trim(const VELinterval& range) {
  if (cur_ == nullptr) return false;
  bs2_curve piece = bs2_curve_subset(cur_, reversed_ ? -range : range);
  if (piece == nullptr) return false;
  bs2_curve_delete(cur_);
  cur_ = piece;
  return true;
}

void pcurve::reparam(double t0, double t1) {
  if (cur_ == nullptr || !(t0 < t1)) return;
  if (reversed_) {
    // For [2, 5] the B-spline is set to [-5, -2], which param_range turns back into [2, 5].
    bs2_curve_reparam(-t1, -t0, cur_);
  } else {
    bs2_curve_reparam(t0, t1, cur_);
  }
}

pcurve* pcurve::split(double t) {
  if (cur_ == nullptr || !std::isfinite(t)) return nullptr;
  const VELinterval range = param_range();
  if (!(t > range.start_pt() && t < range.end_pt())) return nullptr;
  bs2_curve low = nullptr;
  bs2_curve high = nullptr;
  if (reversed_) {
    // The part below t runs over B's parameters above -t.
    low = bs2_curve_subset(cur_, VELinterval(-t, -range.start_pt()));
    // With a B-spline on [0, 10] the range here is [-10, 0]. Splitting at -3 gives low = [3, 10]
    // and high = [0, 3] on the B-spline.
    high = bs2_curve_subset(cur_, VELinterval(-range.end_pt(), -t));
  } else {
    low = bs2_curve_subset(cur_, VELinterval(range.start_pt(), t));
    high = bs2_curve_subset(cur_, VELinterval(t, range.end_pt()));
  }
  // Both pieces are needed before anything is replaced, so a failed split leaves this pcurve
  // whole.
  if (low == nullptr || high == nullptr) {
    bs2_curve_delete(low);
    bs2_curve_delete(high);
    return nullptr;
  }
  // Copying this pcurve carries over the surface, tolerance, direction and offset. Its B-spline
  // copy is then swapped for the lower piece. The caller owns the result, and this pcurve keeps
  // the upper part.
  pcurve* below = new pcurve(*this);
  bs2_curve_delete(below->cur_);
  below->cur_ = low;
  bs2_curve_delete(cur_);
  cur_ = high;
  return below;
}
