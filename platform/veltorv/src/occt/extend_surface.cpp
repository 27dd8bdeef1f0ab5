/*
 * Enlarges a surface so that its parameter range covers a requested box, and returns the range it
 * then has, which can be smaller than the request. A spline is really lengthened: extendSpline
 * goes through the ends of both directions, extendEnd grows one end by a length estimated from
 * boundarySpeed and trims it to the target, and each join is recorded as a discontinuity. Other
 * surface types at most have their limits widened. The discontinuity_info methods keep parameters
 * with their orders and hand them out by order.
 */
#include "veltorv/extend_surface.h"

#include <algorithm>
#include <cmath>

#include <GeomLib.hxx>
#include <Geom_BSplineSurface.hxx>
#include <Geom_BoundedSurface.hxx>

#include "occt/bs3_surf_def.h"
#include "occt/occt_convert.h"
#include "veltorv/bs3_surface.h"
#include "veltorv/spline.h"
#include "veltorv/surface.h"

using namespace veltorv::detail;

namespace {

// The order of the first derivative that may jump where an extension joins: the extension is
// curvature continuous.
constexpr int kJoinContinuity = 2;
// Second derivatives agree at the join, so the third is the first that may jump.
constexpr int kJoinOrder = kJoinContinuity + 1;
constexpr int kTries = 6;

// The average speed across the boundary row at one end of a direction.
double boundarySpeed(const Handle(Geom_BSplineSurface)& s, bool inU, bool atEnd) {
  double u0, u1, v0, v1;
  s->Bounds(u0, u1, v0, v1);
  double speed = 0.0;
  const int n = 8;
  for (int i = 0; i <= n; ++i) {
    const double along = inU ? v0 + (v1 - v0) * i / n : u0 + (u1 - u0) * i / n;
    const double u = inU ? (atEnd ? u1 : u0) : along;
    const double v = inU ? along : (atEnd ? v1 : v0);
    gp_Pnt p;
    gp_Vec du, dv;
    s->D1(u, v, p, du, dv);
    // The largest of nine samples is kept, taken across the boundary, so that the length estimated
    // from it suits the fastest part of the row.
    speed = std::max(speed, (inU ? du : dv).Magnitude());
  }
  return speed;
}

// Extends the surface at one end of one direction until its range there reaches target.
Handle(Geom_BSplineSurface) extendEnd(const Handle(Geom_BSplineSurface)& original, bool inU, bool atEnd,
                                       double target) {
  const auto reached = [&](const Handle(Geom_BSplineSurface)& s) {
    double u0, u1, v0, v1;
    s->Bounds(u0, u1, v0, v1);
    const double end = inU ? (atEnd ? u1 : u0) : (atEnd ? v1 : v0);
    return atEnd ? end >= target : end <= target;
  };
  double u0, u1, v0, v1;
  original->Bounds(u0, u1, v0, v1);
  const double end = inU ? (atEnd ? u1 : u0) : (atEnd ? v1 : v0);
  // The floor keeps the length above zero on a degenerate boundary, as doubling zero would get
  // nowhere.
  const double speed = std::max(boundarySpeed(original, inU, atEnd), 1e-12);
  // Turns a parameter distance into a length: from end 1 to target 1.5 at speed 4 this is 2. If
  // that falls short, 4, 8 and so on up to 64 are tried.
  double length = std::fabs(target - end) * speed;
  for (int attempt = 0; attempt < kTries; ++attempt) {
    // Each attempt starts from a fresh copy of the original, so extensions do not pile up and
    // there is a single join.
    Handle(Geom_BoundedSurface) grown = Handle(Geom_BSplineSurface)::DownCast(original->Copy());
    const bool ok = guarded(
        [&]() {
          GeomLib::ExtendSurfByLength(grown, length, kJoinContinuity, inU ? Standard_True : Standard_False,
                                      atEnd ? Standard_True : Standard_False);
          return true;
        },
        false);
    Handle(Geom_BSplineSurface) result = Handle(Geom_BSplineSurface)::DownCast(grown);
    if (ok && !result.IsNull() && reached(result)) {
      // The extension's parameters do not grow in step with its length: cut back what went past
      // the target, so that the new range ends where it was asked to.
      double a0, a1, b0, b1;
      result->Bounds(a0, a1, b0, b1);
      if (inU) (atEnd ? a1 : a0) = target;
      else (atEnd ? b1 : b0) = target;
      guarded(
          [&]() {
            result->Segment(a0, a1, b0, b1);
            return true;
          },
          false);
      return result;
    }
    length *= 2.0;
  }
  // A null handle tells extendSpline that this end could not be extended.
  return Handle(Geom_BSplineSurface)();
}

VELpar_box extendSpline(spline& sp, const VELpar_box& box, extension_info* uInfo, extension_info* vInfo) {
  bs3_surface b = sp.sur();
  if (b == nullptr) return sp.param_range();
  Handle(Geom_BSplineSurface) s = Handle(Geom_BSplineSurface)::DownCast(b->occ()->Copy());
  bool changed = false;
  for (bool inU : {true, false}) {
    // A periodic direction has no end to extend.
    if (inU ? sp.periodic_u() : sp.periodic_v()) continue;
    const VELinterval want = inU ? box.u_range() : box.v_range();
    for (bool atEnd : {false, true}) {
      double u0, u1, v0, v1;
      // The bounds are read anew for each end, because an earlier pass may have replaced s.
      s->Bounds(u0, u1, v0, v1);
      const double end = inU ? (atEnd ? u1 : u0) : (atEnd ? v1 : v0);
      const double target = atEnd ? want.end_pt() : want.start_pt();
      if (atEnd ? target <= end : target >= end) continue;
      Handle(Geom_BSplineSurface) grown = extendEnd(s, inU, atEnd, target);
      // A failed end stays where it was, and the remaining ends are still tried.
      if (grown.IsNull()) continue;
      s = grown;
      changed = true;
      extension_info* info = inU ? uInfo : vInfo;
      // The join lies at the old end, not at the target.
      if (info != nullptr) info->add_discontinuity(end, kJoinOrder);
    }
  }
  if (!changed) return sp.param_range();
  // b comes from sp, so its forms, like the reverse flag and fit tolerance below, are read before
  // sp is assigned over.
  bs3_surface extended = new bs3_surf_def(s, b->form_u(), b->form_v());
  const int reverse = sp.reverse_v();
  const double fitol = sp.fitol();
  sp = spline(extended, fitol);
  sp.set_reverse_v(reverse);
  return sp.param_range();
}

}  // namespace

discontinuity_info::~discontinuity_info() = default;

void discontinuity_info::add_discontinuity(double param, int order) {
  // The two vectors run in parallel, one entry in each per call. Duplicates are kept and nothing
  // is sorted.
  params_.push_back(param);
  orders_.push_back(order);
}

void discontinuity_info::reset() {
  params_.clear();
  orders_.clear();
  answer_.clear();
}

// The returned array lives in answer_, so it holds only until the next call of this method or
// reset. Without a match, count is 0 and the result is null.
const double* discontinuity_info::discontinuities(int& count, int order) const {
  answer_.clear();
  for (std::size_t i = 0; i < params_.size(); ++i) {
    if (orders_[i] == order) answer_.push_back(params_[i]);
  }
  count = static_cast<int>(answer_.size());
  return answer_.empty() ? nullptr : answer_.data();
}

VELpar_box extend_surface(surface& sf, const VELpar_box& box, int, extension_info* u_info, extension_info* v_info) {
  const VELinterval bu = box.u_range(), bv = box.v_range();
  // An infinite or empty box leaves the surface as it is.
  if (!bu.finite() || !bv.finite() || bu.empty() || bv.empty()) return sf.param_range();
  if (sf.type() == spline_type_number) return extendSpline(static_cast<spline&>(sf), box, u_info, v_info);
  if (sf.subsetted()) {
    VELpar_box wider = sf.param_range();
    // Joining the box with the present range means that the new limits cannot shrink the surface.
    wider |= box;
    if (!sf.periodic_u() && !sf.periodic_v()) sf.limit(wider);
  }
  return sf.param_range();
}
