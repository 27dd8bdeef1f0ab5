/*
 * Asks the kernel's curve check for its first finding and uses that answer to accept or reject a
 * re-interpolated B-spline. makeUsingGrid takes its parameters from gridParams, which leaves out
 * the stretch between the two parameters of a self-intersection, then interpolates the points,
 * restores the old range and has CheckCurve judge the result. The caller's curve and B-spline are
 * touched only after both checks have passed.
 */
#include "util/tv_crvapprox.h"

#include <vector>

#include "veltorv/api_block.h"
#include "veltorv/bs3_curve_repair.h"
#include "veltorv/curve_check.h"
#include "veltorv/error_system.h"
#include "veltorv/intcurve.h"

namespace {

constexpr double kInterpolationFit = 1e-4;

// The first status the kernel's check reports (within a kernel API block), or -1 for none.
int firstStatus(curve* cu, const check_status_list* wanted, bool logging) {
  check_fix input;
  input.fit_tol = VELresfit;
  input.approx_fit_tol = VELresfit;
  check_fix output;
  check_status_list* found = nullptr;
  if (logging) {
    API_LOGGING_BEGIN
      found = d3_cu_check(cu, input, output, wanted, VELresabs);
    API_LOGGING_END
  } else {
    API_BEGIN
      found = d3_cu_check(cu, input, output, wanted, VELresabs);
    API_END
  }
  // A failed block leaves found null and so gives -1, the same answer as a check without findings.
  // The status is copied out before the list is freed.
  const int first = found != nullptr ? static_cast<int>(found->status()) : -1;
  check_status_list::delete_list(found);
  return first;
}

// The parameters at which makeUsingGrid samples: n + 1 on each stretch between crossings.
std::vector<double> gridParams(bs3_curve bs3, int n) {
  const VELinterval range = bs3_curve_range(bs3);
  std::vector<std::pair<double, double>> cuts;
  int err = 0;
  // When the intersection fails, the pairs read so far are dropped and the whole range is sampled
  // as one stretch.
  EXCEPTION_BEGIN
    curve_curve_int* crossings = bs3_curve_self_int(bs3, VELresabs);
    for (const curve_curve_int* at = crossings; at != nullptr; at = at->next) {
      cuts.emplace_back(at->param1, at->param2);
    }
    curve_curve_int::delete_list(crossings);
  EXCEPTION_END(err)
  if (err != 0) cuts.clear();
  std::vector<std::pair<double, double>> stretches;
  double from = range.start_pt();
  for (const auto& [a, b] : cuts) {
    stretches.emplace_back(from, a);
    from = b;
  }
  stretches.emplace_back(from, range.end_pt());
  std::vector<double> params;
  // For the range 0 to 10, a crossing at 3 and 7 and n = 2, the stretches are 0 to 3 and 7 to 10,
  // giving 0, 1.5, 3, 7, 8.5, 10. The division needs n of at least 1, which makeUsingGrid ensures.
  for (const auto& [p, q] : stretches) {
    for (int j = 0; j <= n; ++j) params.push_back(p + j * (q - p) / n);
  }
  return params;
}

}  // namespace

bool Tv_CrvApproxUtil::CheckCurve(curve* cu, check_status status) {
  if (cu == nullptr) return false;
  check_status_list* wanted = check_status_list::add_error(nullptr, status);
  const int first = firstStatus(cu, wanted, true);
  check_status_list::delete_list(wanted);
  return first == static_cast<int>(status) ||
         (status == check_self_intersects && first == static_cast<int>(check_irregular));
}

bool Tv_CrvApproxUtil::isCurveIrregular(curve* cu) {
  if (cu == nullptr) return false;
  return firstStatus(cu, nullptr, false) == static_cast<int>(check_irregular);
}

bool Tv_CrvApproxUtil::makeUsingGrid(bs3_curve& bs3, curve*& crv, int n) {
  if (bs3 == nullptr || n < 1) return false;
  const VELinterval range = bs3_curve_range(bs3);
  const std::vector<double> params = gridParams(bs3, n);
  std::vector<VELposition> points;
  points.reserve(params.size());
  for (double t : params) {
    // Where one stretch ends and the next begins the curve meets itself: that point is taken once.
    const VELposition p = bs3_curve_position(t, bs3);
    // In the example of gridParams, the points at 3 and 7 coincide, so five of the six samples
    // remain. The test also drops other samples closer than VELresabs to the last point kept.
    if (!points.empty() && (p - points.back()).len() < VELresabs) continue;
    points.push_back(p);
  }
  // The start tangent serves at both ends.
  const VELvector tangent = bs3_curve_start_tangent(bs3);
  bs3_curve made = nullptr;
  API_BEGIN
    double achieved = 0.0;
    made = bs3_curve_interp(static_cast<int>(points.size()), points.data(), tangent, tangent,
                            kInterpolationFit, &achieved, 0);
    // Raising an error turns a null result into a failed block, so the outcome is tested in one
    // place below.
    if (made == nullptr) sys_error(veltorv::error_number(veltorv::ApiError::Failed));
  API_END
  if (!result.ok() || made == nullptr) {
    bs3_curve_delete(made);
    return false;
  }
  const VELinterval madeRange = bs3_curve_range(made);
  // The interpolation chooses its own parameter range; putting it back lets the old end parameters
  // name the ends of the new curve.
  if (!(madeRange == range)) bs3_curve_reparam(range.start_pt(), range.end_pt(), made);
  // From here the intcurve owns made, so deleting replacement also frees the B-spline.
  intcurve* replacement = new intcurve(made, VELresabs);
  if (CheckCurve(replacement, check_irregular) || CheckCurve(replacement, check_self_intersects)) {
    delete replacement;
    return false;
  }
  if (crv != nullptr) {
    // The old curve takes its B-spline along, so bs3 must be set to the new one right after. By
    // now the samples and the tangent have been taken from the old B-spline.
    delete crv;
    crv = replacement;
    bs3 = replacement->cur();
  } else {
    // Without a curve to take it, the caller gets a B-spline of its own.
    bs3 = bs3_curve_copy(replacement->cur());
    delete replacement;
  }
  return true;
}

bool Tv_CrvApproxUtil::replaceCurve(bs3_curve& bs3, curve*& crv, int n) {
  return makeUsingGrid(bs3, crv, n);
}
