// bs3_surface_make_sur: B-spline surfaces of any kernel surface.
#include "veltorv/bs3_surface.h"

#include <algorithm>
#include <cmath>

#include <Geom_BSplineSurface.hxx>
#include <TColgp_Array2OfPnt.hxx>

#include "occt/bs3_surf_def.h"
#include "occt/occt_convert.h"
#include "occt/surface_fit.h"
#include "veltorv/cone.h"
#include "veltorv/plane.h"
#include "veltorv/spline.h"

using namespace veltorv::detail;

namespace {

// The bilinear patch of the plane over the box: exact, and parameterised as the plane.
bs3_surface planePatch(const plane& pl, const VELpar_box& range) {
  // OCCT arrays count from 1, with u as the first index. Degree 1 needs just two poles each way,
  // so the four box corners are the whole net.
  TColgp_Array2OfPnt poles(1, 2, 1, 2);
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 2; ++j)
      poles(i + 1, j + 1) = toGp(pl.eval_position(
          VELpar_pos(i ? range.high().u : range.low().u, j ? range.high().v : range.low().v)));
  TColStd_Array1OfReal ku(1, 2), kv(1, 2);
  TColStd_Array1OfInteger m(1, 2);
  ku(1) = range.low().u;
  ku(2) = range.high().u;
  kv(1) = range.low().v;
  kv(2) = range.high().v;
  // Multiplicity 2 is degree + 1, which clamps both ends so that the patch passes through its
  // corner poles. It also satisfies OCCT's pole count: 2 + 2 - 1 - 1 = 2 in each direction.
  m(1) = m(2) = 2;
  return guarded(
      [&]() -> bs3_surface {
        Handle(Geom_BSplineSurface) s = new Geom_BSplineSurface(poles, ku, kv, m, m, 1, 1);
        return new bs3_surf_def(s, bs_open, bs_open);
      },
      static_cast<bs3_surface>(nullptr));
}

// Intersects a with b where b bounds it.
VELinterval clip(const VELinterval& a, const VELinterval& b) {
  // An unbounded side of b leaves a's end as it is: a = [-5, 20] against b bounded only below, at
  // 0, gives [0, 20].
  double lo = a.start_pt(), hi = a.end_pt();
  if (b.bounded_below()) lo = std::max(lo, b.start_pt());
  if (b.bounded_above()) hi = std::min(hi, b.end_pt());
  return VELinterval(lo, hi);
}

// The parameter box of the part of the surface that the 3D box can hold.
bool parBoxForRegion(const surface& sur, const VELbox& region, VELpar_box& range) {
  const VELpar_box natural = sur.param_range();
  // A surface with a finite range is taken whole, however small the region is.
  if (natural.finite()) {
    range = natural;
    return true;
  }
  VELpar_box corners;
  // The three bits of c choose low or high for x, y and z: c = 5 is high x, low y, high z.
  for (int c = 0; c < 8; ++c) {
    const VELposition p(c & 1 ? region.high().x() : region.low().x(),
                        c & 2 ? region.high().y() : region.low().y(),
                        c & 4 ? region.high().z() : region.low().z());
    corners |= sur.param(p);
  }
  if (const cone* cn = dynamic_cast<const cone*>(&sur)) {
    // Projections of the corners do not bound the cone's u; the distance along the axis does.
    const VELvector n(cn->base_normal());
    // Axial distance is linear in position, so its extremes over the box lie at the corners and
    // eight points are enough.
    double lo = HUGE_VAL, hi = -HUGE_VAL;
    for (int c = 0; c < 8; ++c) {
      const VELposition p(c & 1 ? region.high().x() : region.low().x(),
                          c & 2 ? region.high().y() : region.low().y(),
                          c & 4 ? region.high().z() : region.low().z());
      const double axial = (p - cn->base_centre()) % n;
      lo = std::min(lo, axial);
      hi = std::max(hi, axial);
    }
    // u moves |c| L along the axis per unit, towards +N for every sign convention.
    const double perU = std::fabs(cn->cosine_angle()) * cn->u_param_scale() * (cn->reverse_u() ? -1.0 : 1.0);
    // A nearly flat cone hardly moves along its axis as u grows, and dividing by perU would blow
    // up, so the projected corners supply u there.
    if (std::fabs(perU) > 1e-12) {
      double a = lo / perU, b = hi / perU;
      // A negative perU turns the order round: lo = -3, hi = 4 and perU = -1 give a = 3, b = -4,
      // swapped to [-4, 3].
      if (a > b) std::swap(a, b);
      corners = VELpar_box(VELinterval(a, b), natural.v_range());
    } else {
      corners = VELpar_box(corners.u_range(), natural.v_range());
    }
  }
  // A direction with a finite natural range keeps all of it. The corners' parameters only limit a
  // direction that is unbounded on at least one side.
  const VELinterval u = natural.u_range().finite() ? natural.u_range() : clip(corners.u_range(), natural.u_range());
  const VELinterval v = natural.v_range().finite() ? natural.v_range() : clip(corners.v_range(), natural.v_range());
  range = VELpar_box(u, v);
  // Both lengths must be positive, since a range without width leaves no patch to build.
  return range.finite() && !range.empty() && u.length() > 0.0 && v.length() > 0.0;
}

bool finiteBox(const VELbox& box) {
  return !box.empty() && isFinite(box.low()) && isFinite(box.high());
}
}  // namespace

// Planes and splines are answered exactly and leave actual_fit at zero; other surfaces are sampled
// and fitted. Null means that the range was unusable or that no surface could be made.
bs3_surface bs3_surface_make_sur_par(const surface& sur, const VELpar_box& range,
                                     double requested_fit, double* actual_fit) {
  if (actual_fit != nullptr) *actual_fit = 0.0;
  if (!range.finite() || range.empty() || !std::isfinite(range.low().u) ||
      !std::isfinite(range.high().u) || !std::isfinite(range.low().v) ||
      !std::isfinite(range.high().v))
    return nullptr;
  if (const plane* pl = dynamic_cast<const plane*>(&sur)) return planePatch(*pl, range);
  if (const spline* sp = dynamic_cast<const spline*>(&sur)) {
    const VELpar_box whole = bs3_surface_range(sp->sur());
    // A range that fails this test against the spline's own gives null; it is not clamped to fit.
    if (!(whole >> range)) return nullptr;
    return bs3_surface_subset(sp->sur(), range);
  }
  const double tol = requested_fit > 0.0 && std::isfinite(requested_fit) ? requested_fit : VELresabs;
  const double kt = bs3_surface_knottol();
  // Only the length counts, not where the range starts: with period 2 pi, [1, 1 + 2 pi] is a full
  // turn. The fit is told so for each direction separately.
  const bool fullU = sur.periodic_u() && std::fabs(range.u_range().length() - sur.param_period_u()) <= kt;
  const bool fullV = sur.periodic_v() && std::fabs(range.v_range().length() - sur.param_period_v()) <= kt;
  double achieved = 0.0;
  bs3_surface result = fitSurfaceGrid(
      [&sur](double u, double v, VELposition& p) {
        p = sur.eval_position(VELpar_pos(u, v));
        return true;
      },
      range.u_range(), range.v_range(), fullU, fullV, tol, achieved);
  // The achieved error is handed back even when the fit returns null.
  if (actual_fit != nullptr) *actual_fit = achieved;
  return result;
}

bs3_surface bs3_surface_make_sur(const surface& sur, const VELbox& region, double requested_fit,
                                 VELpar_transf* par_trans, double* actual_fit) {
  // Set before the first exit, so that a refused region also reports zero.
  if (actual_fit != nullptr) *actual_fit = 0.0;
  if (!finiteBox(region)) return nullptr;
  // The default transform serves every path below, because each result keeps the surface's own u
  // and v.
  if (par_trans != nullptr) *par_trans = VELpar_transf();
  if (const spline* sp = dynamic_cast<const spline*>(&sur)) {
    // The spline's own B-spline is exact over its whole range.
    return bs3_surface_copy(sp->sur());
  }
  VELpar_box range;
  if (!parBoxForRegion(sur, region, range)) return nullptr;
  return bs3_surface_make_sur_par(sur, range, requested_fit, actual_fit);
}
