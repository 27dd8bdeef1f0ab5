/*
 * Measures how far a curve strays from another curve or from a surface by sampling it evenly over
 * a finite range, and mends tolerant edges whose coedges disagree with them. Mending is a loop:
 * find the first faulty coedge, remake its parameter curve, measure the edge's tolerance again,
 * then look once more. Input that cannot be measured is reported through a return value or flag
 * instead of an error.
 */
#include "veltorv/curve_tolerance.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <unordered_set>
#include "ops/ops_errors.h"
#include "veltorv/COEDGE.h"
#include "veltorv/CURVE.h"
#include "veltorv/EDGE.h"
#include "veltorv/FACE.h"
#include "veltorv/LOOP.h"
#include "veltorv/PCURVE.h"
#include "veltorv/SURFACE.h"
#include "veltorv/TCOEDGE.h"
#include "veltorv/TEDGE.h"
#include "veltorv/VELinterval.h"
#include "veltorv/VELpar_pos.h"
#include "veltorv/VELposition.h"
#include "veltorv/api_split_periodic.h"
#include "veltorv/api_tedge.h"
#include "veltorv/bs2_curve.h"
#include "veltorv/curve.h"
#include "veltorv/edge_tolerance.h"
#include "veltorv/pcurve.h"
#include "veltorv/sg_pcurve.h"
#include "veltorv/surface.h"
#include "veltorv/tolerant_check.h"

namespace {
// Both ends are samples, so 33 points make 32 equal steps: over a range of 0 to 8, one every 0.25.
constexpr int kSamples = 33;
}

// Samples second over range and returns the largest distance to first within r1. The result is -1
// when no sample could be measured, which keeps that case apart from 0, a perfect match.
double calculate_curve_tolerance(const VELinterval& range, const curve& first, const VELinterval& r1,
                                 const curve& second, const VELinterval& r2, int) {
  if (range.empty() || !range.finite() || r1.empty() || !r1.finite()) return -1.0;
  const double lo = r1.start_pt(), hi = r1.end_pt();
  double worst = -1.0;
  for (int i = 0; i < kSamples; ++i) {
    const double t = range.interpolate(static_cast<double>(i) / (kSamples - 1));
    // An empty r2 sets no limit; otherwise samples outside it are passed over and do not count.
    if (!r2.empty() && !(r2 >> t)) continue;
    const VELposition p = second.eval_position(t);
    if (!std::isfinite(p.x()) || !std::isfinite(p.y()) || !std::isfinite(p.z())) continue;
    VELposition foot;
    double at = 0.0;
    if (!first.point_perp(p, foot, nullptr, &at)) continue;
    // The nearest point within r1: the foot when it lies there, else the nearer end.
    double d = (foot - p).len();
    // Written as a negation so that a NaN parameter also goes to the ends. With r1 from 0 to 10
    // and a foot at 12, the distance is taken to the nearer of the points at 0 and 10.
    if (!(at >= lo && at <= hi)) {
      d = std::min((first.eval_position(lo) - p).len(), (first.eval_position(hi) - p).len());
    }
    worst = std::max(worst, d);
  }
  return worst;
}

double calculate_edge_error(const EDGE* edge, double, int, int) { return edge_gap(edge); }

// P takes the curve points, Q their feet on the surface and uv the surface parameters. flags[i] is
// 1 where the projection failed, and one failure clears filled while the loop goes on. The caller
// owns the four arrays and releases them with free_fit_arrays.
void initialize_fit_arrays(const curve& cu, const surface& sf, double, int n, int, double, VELposition*& P,
                           VELposition*& Q, VELpar_pos*& uv, int*& flags, int& filled, int& measurable) {
  P = Q = nullptr;
  uv = nullptr;
  flags = nullptr;
  filled = 0;
  measurable = 0;
  const VELinterval range = cu.param_range();
  // Sampling divides by n - 1, so at least two points are needed; on this return the arrays stay
  // null.
  if (n < 2 || range.empty() || !range.finite()) return;
  measurable = 1;
  P = new VELposition[static_cast<std::size_t>(n)];
  Q = new VELposition[static_cast<std::size_t>(n)];
  uv = new VELpar_pos[static_cast<std::size_t>(n)];
  flags = new int[static_cast<std::size_t>(n)];
  filled = 1;
  for (int i = 0; i < n; ++i) {
    P[i] = cu.eval_position(range.interpolate(static_cast<double>(i) / (n - 1)));
    flags[i] = sf.point_perp(P[i], Q[i], nullptr, nullptr, &uv[i]) ? 0 : 1;
    if (flags[i] != 0) filled = 0;
  }
}

// Also works on the null arrays of an unmeasurable curve, and a second call does nothing because
// the pointers are cleared.
void free_fit_arrays(VELposition*& P, VELposition*& Q, VELpar_pos*& uv, int*& flags) {
  delete[] P;
  delete[] Q;
  delete[] uv;
  delete[] flags;
  P = Q = nullptr;
  uv = nullptr;
  flags = nullptr;
}

void sort_coedges(EDGE*) {}

bool stch_fix_coedge_pcurve_form(COEDGE* coedge) {
  if (coedge == nullptr || coedge->geometry() == nullptr) return false;
  bs2_curve bs = coedge->geometry()->equation().cur();
  if (bs == nullptr || bs2_curve_form(bs) == bs_open || bs2_curve_closed(bs) == 1) return false;
  bs2_curve_set_open(bs);
  return true;
}

namespace {

// The first fault between a coedge of the tolerant edge and the edge, or 0.
int ttiFault(TEDGE* tedge, TCOEDGE*& where) {
  where = nullptr;
  // Each coedge once, also round a partner ring that leads back into itself.
  std::unordered_set<const COEDGE*> seen;
  for (COEDGE* c = tedge->coedge(); c != nullptr && seen.insert(c).second; c = c->partner()) {
    if (is_TCOEDGE(c)) {
      std::unique_ptr<tm_chk_info> info(tm_check_tedge_tcoedge_bad_geom(static_cast<TCOEDGE*>(c)));
      if (info != nullptr) {
        where = static_cast<TCOEDGE*>(c);
        return info->type();
      }
    }
  }
  return 0;
}

}  // namespace

bool stch_tti_error_present_in_tedge(TEDGE* tedge, int& code) {
  code = 0;
  if (tedge == nullptr) return false;
  TCOEDGE* where = nullptr;
  code = ttiFault(tedge, where);
  return code != 0;
}

int stch_fix_tti(TEDGE* tedge, int) {
  if (tedge == nullptr) veltorv::detail::fail(veltorv::ApiError::NullInput);
  // Each disagreeing coedge gets a parameter curve made anew; a coedge that still disagrees
  // after that is left to the tolerance.
  for (int pass = 0; pass < 4; ++pass) {
    TCOEDGE* where = nullptr;
    if (ttiFault(tedge, where) == 0) break;
    check_outcome(sg_add_pcurve_to_coedge(where, 0, 0, 0, true));
    update_edge_tolerance(tedge, false);
  }
  // The last pass ends with a repair, not a check, so the result needs one more look.
  TCOEDGE* where = nullptr;
  return ttiFault(tedge, where) == 0 ? 1 : 0;
}

void api_split_edges_at_poles(ENTITY* entity) { sg_split_edges_at_poles(entity); }
