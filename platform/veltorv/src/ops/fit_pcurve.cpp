/*
 * Fits a parameter curve to a bounded piece of a curve on a surface and reports the fit achieved.
 */
#include "veltorv/fit_pcurve.h"

#include "veltorv/sg_pcurve.h"

bs2_curve fit_pcurve_bs2(const curve& cu, const VELinterval& range, const surface& sf, double requested_fit,
                         double& fit, double& second, VELpar_vec& offset) {
  if (!range.finite() || range.empty()) return nullptr;
  double actual = 0.0;
  bs2_curve bs = bs2_curve_for_curve_on_surf(cu, range.start_pt(), range.end_pt(), sf, requested_fit, &actual);
  if (bs == nullptr) return nullptr;
  // The outputs are written on success only; after a null return they keep the caller's values.
  fit = actual;
  second = 0.0;
  offset = VELpar_vec(0.0, 0.0);
  return bs;
}
