/*
 * Produces a non-rational B-spline for a stretch of a curve by the cheapest route that fits it.
 * refitNonRational tries an exact line first, then a cut from the spline an intcurve already
 * stores, and otherwise runs the interpolator. During such a fit the interpolator calls
 * true_point, which projects onto the private copy of the curve, so the result follows the curve
 * itself and not just the ten starting samples.
 */
#include "util/tv_interpnonrational.h"

#include <cmath>

#include "qirobase/Gk_Def.h"
#include "qirobase/Gk_Func.h"
#include "util/tv_kernelblock.h"
#include "veltorv/curve.h"
#include "veltorv/error_system.h"
#include "veltorv/intcurve.h"
#include "veltorv/straight.h"

Tv_InterpNonRational::Tv_InterpNonRational(const curve& cu, const VELinterval& range, double fitol)
    : curve_interp(0, nullptr, nullptr, fitol, 0), copy_(cu.copy_curve()) {
  params_ = new double[kSampleCount];
  points_ = new VELposition[kSampleCount];
  derivs_ = new VELvector[kSampleCount];
  for (int i = 0; i < kSampleCount; ++i) {
    params_[i] = range.interpolate(static_cast<double>(i) / (kSampleCount - 1));
    cu.eval(params_[i], points_[i], &derivs_[i]);
  }
  set_samples(cu.periodic() ? -kSampleCount : kSampleCount, params_, points_, derivs_);
}

Tv_InterpNonRational::~Tv_InterpNonRational() {
  delete copy_;
  delete[] params_;
  delete[] points_;
  delete[] derivs_;
}

void Tv_InterpNonRational::true_point(interp_point& point) const {
  VELposition foot = point.data.pos;
  VELunit_vector tangent = point.data.dir;
  const double guess = point.param;
  // foot and tangent start as the point's own values and are copied back only on success, so a
  // failed projection leaves the position and direction as they were.
  if (copy_ != nullptr && copy_->point_perp(point.data.pos, foot, &tangent, nullptr, &guess, nullptr)) {
    point.data.pos = foot;
    point.data.dir = tangent;
  }
  point.data.extra = 1.0;
}

bool isTrulyRational(bs3_curve bs) {
  if (bs == nullptr || bs3_curve_rational(bs) == 0) return false;
  int n = 0;
  double* weights = nullptr;
  bs3_curve_weights(bs, n, weights);
  bool trulyRational = false;
  // Only the value 1 counts as polynomial: equal weights of 2, 2, 2 answer true as well, and such
  // a curve is refitted.
  for (int i = 0; i < n && !trulyRational; ++i) trulyRational = !Gk_Func::equal(weights[i], 1.0, Gk_Def::FuzzReal);
  delete[] weights;
  return trulyRational;
}

namespace {

// The piece of an intcurve's own B-spline between the curve's points at the range's ends.
bs3_curve reuseApproximation(const intcurve& ic, const VELinterval& range) {
  bs3_curve approx = ic.cur();
  VELposition p0 = ic.eval_position(range.start_pt());
  VELposition p1 = ic.eval_position(range.end_pt());
  // The stored spline runs against a reversed curve, so the ends are swapped here and the finished
  // piece is turned round afterwards.
  if (ic.reversed()) std::swap(p0, p1);
  const double t0 = bs3_curve_invert(p0, VELresabs, approx);
  double t1 = bs3_curve_invert(p1, VELresabs, approx);
  // A stretch over the seam, or a whole turn, inverts to an end not above its start: with period
  // 10, t0 = 8 and t1 = 2 become 8 and 12.
  if (t1 < t0 + Gk_Def::FuzzReal) t1 += bs3_curve_period(approx);
  if (!(t1 > t0)) return nullptr;
  bs3_curve piece = bs3_curve_subset(approx, VELinterval(t0, t1), VELresabs);
  if (piece != nullptr && ic.reversed()) bs3_curve_reverse(piece);
  return piece;
}

}  // namespace

bs3_curve refitNonRational(const curve& cu, const VELinterval& range, double tol) {
  if (!range.finite() || !(range.start_pt() < range.end_pt())) return nullptr;
  if (cu.type() == straight_type_number) {
    double achieved = 0.0;
    return bs3_curve_make_str(static_cast<const straight&>(cu), range.start_pt(), range.end_pt(), tol, &achieved);
  }
  if (cu.type() == intcurve_type_number) {
    const intcurve& ic = static_cast<const intcurve&>(cu);
    const double fitol = ic.fitol();
    // The stored B-spline is taken when it is as close to the true curve as asked (an exact one
    // always is); a coarser one is refitted.
    const bool withinTolerance = Gk_Func::lesseq(fitol, tol, Gk_Def::FuzzReal);
    if (ic.cur_present() && withinTolerance && !isTrulyRational(ic.cur())) return reuseApproximation(ic, range);
  }
  bs3_curve fitted = nullptr;
  const int error = xtorv2k::detail::inExceptionBlock([&] {
    Tv_InterpNonRational interp(cu, range, tol);
    interp.fit(nullptr);
    fitted = interp.obj_bs(0);
  });
  // The error is raised again only after the block has ended and the spline has been released.
  if (error != 0) {
    bs3_curve_delete(fitted);
    sys_error(error);
  }
  return fitted;
}
