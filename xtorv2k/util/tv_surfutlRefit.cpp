// Tv_SurfApproxUtil's surface checks and the rebuild of a B-spline surface from a grid of its own
// points along its parameter lines.
#include <vector>

#include "qirobase/VELIResult.h"
#include "qirocommon/QIROEndTaskEvent.h"
#include "qirocommon/VELCStartTaskEvent.h"
#include "util/tv_surfutl.h"
#include "veltorv/VELtolerance.h"
#include "veltorv/api_block.h"
#include "veltorv/bs3_surface_fit.h"
#include "veltorv/d3_sf_check.h"
#include "veltorv/spline.h"

namespace {

// Whether the kernel's surface check, asked for one status, reports it first.
bool firstStatusIs(const surface* sf, check_status status) {
  if (sf == nullptr) return false;
  check_fix input(0);
  input.fit_tol = VELresfit;
  input.approx_fit_tol = VELresfit;
  check_fix output(0);
  check_status_list* wanted = check_status_list::add_error(nullptr, status);
  check_status_list* found = nullptr;
  int err = 0;
  EXCEPTION_BEGIN
    VELCStartTaskEvent::Fire("SplineSurfaceCheck", "SplineSurfaceCheck", 50);
    found = d3_sf_check(*sf, input, output, wanted);
    QIROEndTaskEvent::Fire(QIROResult::Ok, "SplineSurfaceCheck", "SplineSurfaceCheck", 50, true);
  EXCEPTION_END(err)
  // A check that raises finds nothing.
  (void)err;
  const bool hit = found != nullptr && found->status() == status;
  check_status_list::delete_list(found);
  check_status_list::delete_list(wanted);
  return hit;
}

// The surface through an (n + 1) x (n + 1) grid of bs3's points: along its parameter lines at
// n + 1 values of u (alongU) or of v, each line sampled at n + 1 even steps of its own range. The
// grid is laid out u-major whichever way it was sampled, so that the new surface keeps bs3's
// (u, v). Null when the interpolation fails.
bs3_surface gridSurface(bs3_surface bs3, int n, bool alongU) {
  const int m = n + 1;
  const VELinterval across = alongU ? bs3_surface_range_u(bs3) : bs3_surface_range_v(bs3);
  std::vector<VELposition> grid(static_cast<std::size_t>(m) * static_cast<std::size_t>(m));
  std::vector<double> acrossParams(static_cast<std::size_t>(m));
  std::vector<double> alongParams(static_cast<std::size_t>(m));
  for (int i = 0; i < m; ++i) {
    const double at = across.interpolate(static_cast<double>(i) / n);
    acrossParams[static_cast<std::size_t>(i)] = at;
    bs3_curve line = alongU ? bs3_curve_v_param_line(bs3, at) : bs3_curve_u_param_line(bs3, at);
    if (line == nullptr) return nullptr;
    const VELinterval range = bs3_curve_range(line);
    for (int j = 0; j < m; ++j) {
      const double t = range.interpolate(static_cast<double>(j) / n);
      if (i == n) alongParams[static_cast<std::size_t>(j)] = t;
      const std::size_t index = alongU ? static_cast<std::size_t>(i * m + j)
                                       : static_cast<std::size_t>(j * m + i);
      grid[index] = bs3_curve_position(t, line);
    }
    bs3_curve_delete(line);
  }
  const std::vector<double>& uParams = alongU ? acrossParams : alongParams;
  const std::vector<double>& vParams = alongU ? alongParams : acrossParams;
  return bs3_surface_interp_knots(m, m, grid.data(), uParams.data(), vParams.data());
}

bool rebuild(surface*& sur, bs3_surface& bs3, int n, bool alongU) {
  if (sur == nullptr || bs3 == nullptr || n < 1) return false;
  bs3_surface made = nullptr;
  API_BEGIN
    int err = 0;
    EXCEPTION_BEGIN
      made = gridSurface(bs3, n, alongU);
    EXCEPTION_END(err)
    if (err != 0) sys_error(err);
  API_END
  if (!result.ok() || made == nullptr) {
    bs3_surface_delete(made);
    return false;
  }
  spline* replacement = new spline(made);
  if (Tv_SurfApproxUtil::isSurfIrregular(replacement) ||
      Tv_SurfApproxUtil::srfSelfIntersects(replacement)) {
    delete replacement;
    return false;
  }
  delete sur;
  sur = replacement;
  bs3 = replacement->sur();
  return true;
}

}  // namespace

bool Tv_SurfApproxUtil::isSurfIrregular(surface* sf) { return firstStatusIs(sf, check_irregular); }

bool Tv_SurfApproxUtil::srfSelfIntersects(surface* sf) {
  return firstStatusIs(sf, check_self_intersects);
}

bool Tv_SurfApproxUtil::makeUsingUisoparams(surface*& sur, bs3_surface& bs3, int n) {
  return rebuild(sur, bs3, n, true);
}

bool Tv_SurfApproxUtil::makeUsingVisoparams(surface*& sur, bs3_surface& bs3, int n) {
  return rebuild(sur, bs3, n, false);
}

bool Tv_SurfApproxUtil::replaceSurface(bs3_surface& bs3, surface*& sur, int n) {
  return makeUsingUisoparams(sur, bs3, n) || makeUsingVisoparams(sur, bs3, n);
}
