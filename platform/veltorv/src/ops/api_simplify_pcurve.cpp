/*
 * Swaps a coedge's parameter curve for a straight two-point line when the curve stays within a
 * tolerance of that line. The entry point checks its arguments, picks the surface to measure on
 * and hands the curve to a sampling test; only when that test passes does it build a new PCURVE
 * and attach it. A curve that is already such a segment, or that strays too far, stays as it is
 * and no error is raised.
 */
#include "veltorv/api_simplify_pcurve.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "veltorv/COEDGE.h"
#include "veltorv/FACE.h"
#include "veltorv/LOOP.h"
#include "veltorv/PCURVE.h"
#include "veltorv/SURFACE.h"
#include "veltorv/api_block.h"
#include "veltorv/bs2_curve.h"
#include "veltorv/entity_registry.h"
#include "veltorv/pcurve.h"
#include "veltorv/surface.h"

namespace {

[[noreturn]] void fail(veltorv::ApiError code) { sys_error(veltorv::error_number(code)); }

constexpr int kSamplesPerSpan = 8;
constexpr int kMaxSamples = 4096;

// The surface the deviation is measured on: the face's, else the parameter curve's own.
const surface* measuringSurface(const COEDGE* coedge, const pcurve& pcur) {
  const LOOP* loop = coedge->loop();
  const FACE* face = loop != nullptr ? loop->face() : nullptr;
  if (face != nullptr && face->geometry() != nullptr) return &face->geometry()->equation();
  return pcur.surf();
}

double distance(const surface* sf, const VELpar_pos& a, const VELpar_pos& b) {
  if (sf == nullptr) return std::hypot(a.u - b.u, a.v - b.v);
  // Both parameter points are mapped onto the surface first, so the tolerance is a length in model
  // space here.
  return (sf->eval_position(a) - sf->eval_position(b)).len();
}

bool isTwoPointSegment(bs2_curve bs) { return bs2_curve_degree(bs) == 1 && bs2_curve_num_ctrlpts(bs) == 2; }

// Whether the segment from the curve's start to its end, run at constant speed over the same
// range, stays within tol of the curve.
bool followsSegment(const pcurve& pcur, const surface* sf, double tol) {
  const VELinterval range = pcur.param_range();
  // Written as a negated comparison so that a NaN length is turned away along with a zero one.
  if (!range.finite() || !(range.length() > 0.0)) return false;
  int numKnots = 0;
  double* knots = nullptr;
  bs2_curve_knots(pcur.cur(), numKnots, knots);
  // Only the knot count is wanted; the array handed back has to be freed here.
  delete[] knots;
  // Five knots give 8 * 5 = 40 steps, two or fewer give 16, and from 512 knots on the cap of 4096
  // holds.
  const int samples = std::min(kMaxSamples, kSamplesPerSpan * std::max(2, numKnots));
  const VELpar_pos start = pcur.eval_position(range.start_pt());
  const VELpar_pos end = pcur.eval_position(range.end_pt());
  for (int i = 0; i <= samples; ++i) {
    const double f = static_cast<double>(i) / samples;
    const VELpar_pos onCurve = pcur.eval_position(range.interpolate(f));
    // Compared at the same fraction of the range, so a curve that is straight but runs unevenly
    // can fail too.
    const VELpar_pos onSegment(start.u + f * (end.u - start.u), start.v + f * (end.v - start.v));
    // A NaN distance fails this test and so counts as straying.
    if (!(distance(sf, onCurve, onSegment) <= tol)) return false;
  }
  return true;
}

}  // namespace

outcome api_simplify_pcurve(COEDGE* coedge, double tol, void* /*options*/) {
  API_BEGIN
    if (coedge == nullptr) fail(veltorv::ApiError::NullInput);
    // Liveness is settled before the type test looks at the entity.
    if (live_entity(coedge) == nullptr) fail(veltorv::ApiError::NotLive);
    if (!is_COEDGE(coedge)) fail(veltorv::ApiError::WrongType);
    if (!std::isfinite(tol) || !(tol > 0.0)) fail(veltorv::ApiError::BadArgument);
    const PCURVE* old = coedge->geometry();
    if (old == nullptr || old->equation().cur() == nullptr) fail(veltorv::ApiError::BadArgument);
    const pcurve& pcur = old->equation();
    const surface* sf = measuringSurface(coedge, pcur);
    // The new curve keeps the old one's own surface where it has one, even if the deviation is
    // measured on the face's.
    const surface* keep = pcur.surf() != nullptr ? pcur.surf() : sf;
    if (!isTwoPointSegment(pcur.cur()) && keep != nullptr && followsSegment(pcur, sf, tol)) {
      const VELinterval range = pcur.param_range();
      // The line takes over the old start and end parameters, so the coedge's parameter range
      // still fits it.
      bs2_curve line = bs2_curve_make_line(pcur.eval_position(range.start_pt()), pcur.eval_position(range.end_pt()),
                                           range.start_pt(), range.end_pt());
      if (line == nullptr) fail(veltorv::ApiError::Failed);
      PCURVE* simpler = new PCURVE(pcurve(line, pcur.fitol(), *keep));
      if (simpler == nullptr) sys_error(veltorv::out_of_memory_error());
      coedge->set_geometry(simpler);
    }
  API_END
  return result;
}
