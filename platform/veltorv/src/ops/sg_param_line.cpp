#include "veltorv/sg_param_line.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "ops/face_param_path.h"
#include "veltorv/APOINT.h"
#include "veltorv/COEDGE.h"
#include "veltorv/CURVE.h"
#include "veltorv/EDGE.h"
#include "veltorv/ENTITY_LIST.h"
#include "veltorv/FACE.h"
#include "veltorv/PCURVE.h"
#include "veltorv/SURFACE.h"
#include "veltorv/VERTEX.h"
#include "veltorv/VELbox.h"
#include "veltorv/VELpar_box.h"
#include "veltorv/curve.h"
#include "veltorv/entity_registry.h"
#include "veltorv/error_system.h"
#include "veltorv/face_box.h"
#include "veltorv/pcurve.h"
#include "veltorv/point_in_face.h"
#include "veltorv/surface.h"

namespace {

using veltorv::detail::FaceLoopPath;
using veltorv::detail::FacePathPoint;

[[noreturn]] void fail(veltorv::ApiError code) { sys_error(veltorv::error_number(code)); }

// Bisection steps refining a crossing between two samples of a loop: far below any tolerance.
constexpr int kRefineSteps = 60;
// Crossings closer than this share of the line's range are one crossing (a loop vertex met from
// both of its coedges).
constexpr double kSameCrossingShare = 1e-9;

surf_surf_int* paramLine(const surface& sf, bool constantU, double value) {
  if (!std::isfinite(value)) fail(veltorv::ApiError::BadArgument);
  surf_surf_int* line = new surf_surf_int;
  line->constant_u = constantU;
  line->value = value;
  line->cur = constantU ? sf.v_param_line(value) : sf.u_param_line(value);
  return line;
}

// The (u, v) of the loop at a coedge parameter, on the branch nearest near: the parameter curve
// where the coedge has one, else the edge curve's point put onto the surface.
bool loopPointAt(const COEDGE* coedge, double t, const surface& sf, const VELpar_pos& near, VELpar_pos& uv) {
  if (const PCURVE* pc = coedge->geometry(); pc != nullptr && !pc->equation().empty()) {
    uv = pc->equation().eval_position(t);
  } else {
    const EDGE* edge = coedge->edge();
    if (edge == nullptr || edge->geometry() == nullptr) return false;
    const double edgeParam = coedge->sense() == FORWARD ? t : -t;
    const VELposition p = edge->geometry()->equation().eval_position(edge->curve_param(edgeParam));
    uv = sf.param(p, &near);
  }
  if (!std::isfinite(uv.u) || !std::isfinite(uv.v)) return false;
  uv.u = veltorv::detail::nearest_branch(uv.u, near.u, sf.param_period_u());
  uv.v = veltorv::detail::nearest_branch(uv.v, near.v, sf.param_period_v());
  return true;
}

// The parameter across the line and the one along it.
double across(const VELpar_pos& uv, bool constantU) { return constantU ? uv.u : uv.v; }
double along(const VELpar_pos& uv, bool constantU) { return constantU ? uv.v : uv.u; }

// Where the loop segment from a to b crosses the line across = c: the parameter along the line,
// found by bisection on the coedge between the two samples (by interpolation between samples of
// two coedges, which meet at a vertex).
double crossingAlong(const FacePathPoint& a, const FacePathPoint& b, double c, const surface& sf, bool constantU) {
  const double ga = across(a.uv, constantU) - c;
  const double gb = across(b.uv, constantU) - c;
  if (ga == 0.0) return along(a.uv, constantU);
  const double linear = along(a.uv, constantU) +
                        (along(b.uv, constantU) - along(a.uv, constantU)) * (ga / (ga - gb));
  if (a.coedge != b.coedge || a.coedge == nullptr) return linear;
  double lo = a.t;
  double hi = b.t;
  VELpar_pos nearLo = a.uv;
  double gLo = ga;
  VELpar_pos found = a.uv;
  for (int step = 0; step < kRefineSteps; ++step) {
    const double mid = 0.5 * (lo + hi);
    VELpar_pos uv;
    if (!loopPointAt(a.coedge, mid, sf, nearLo, uv)) return linear;
    found = uv;
    const double g = across(uv, constantU) - c;
    if (g == 0.0) break;
    if ((g < 0.0) == (gLo < 0.0)) {
      lo = mid;
      gLo = g;
      nearLo = uv;
    } else {
      hi = mid;
    }
  }
  return along(found, constantU);
}

// x moved by whole periods into [lo, hi] (within slack) when it can be; unchanged otherwise.
double intoRange(double x, double lo, double hi, double period, double slack) {
  if (period <= 0.0) return x;
  const double shifted = x - period * std::floor((x - lo) / period);
  if (shifted <= hi + slack) return shifted;
  if (shifted - period >= lo - slack) return shifted - period;
  return shifted;
}

void trimLine(FACE* face, const surface& sf, const surf_surf_int* line, ff_header& header) {
  if (line->cur == nullptr) return;
  VELpar_box box;
  if (!sg_get_face_par_box(face, box)) fail(veltorv::ApiError::BadArgument);
  const bool constantU = line->constant_u;
  const VELinterval range = constantU ? box.v_range() : box.u_range();
  if (!range.finite() || range.empty()) fail(veltorv::ApiError::BadArgument);
  const double lo = range.start_pt();
  const double hi = range.end_pt();
  const double scale = std::max({hi - lo, 1.0});
  const double slack = kSameCrossingShare * scale;
  const double acrossPeriod = constantU ? sf.param_period_u() : sf.param_period_v();
  const double alongPeriod = constantU ? sf.param_period_v() : sf.param_period_u();

  std::vector<double> cuts = {lo, hi};
  for (const FaceLoopPath& path : veltorv::detail::face_loop_paths(face, sf)) {
    const std::vector<FacePathPoint>& points = path.points;
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
      const FacePathPoint& a = points[i];
      const FacePathPoint& b = points[i + 1];
      const double xa = across(a.uv, constantU);
      const double xb = across(b.uv, constantU);
      const double low = std::min(xa, xb);
      const double high = std::max(xa, xb);
      // Every branch of the line that the segment reaches (one without a period).
      int kLow = 0;
      int kHigh = 0;
      if (acrossPeriod > 0.0) {
        kLow = static_cast<int>(std::ceil((low - line->value) / acrossPeriod));
        kHigh = static_cast<int>(std::floor((high - line->value) / acrossPeriod));
      }
      for (int k = kLow; k <= kHigh; ++k) {
        const double c = line->value + k * acrossPeriod;
        // Half-open segments, so that a crossing at a sample is counted once.
        const double ga = xa - c;
        const double gb = xb - c;
        if (!(ga == 0.0 || (ga < 0.0) != (gb < 0.0)) || gb == 0.0) continue;
        const double t = intoRange(crossingAlong(a, b, c, sf, constantU), lo, hi, alongPeriod, slack);
        if (t > lo - slack && t < hi + slack) cuts.push_back(std::clamp(t, lo, hi));
      }
    }
  }
  std::sort(cuts.begin(), cuts.end());
  std::vector<double> distinct;
  for (double t : cuts) {
    if (distinct.empty() || t - distinct.back() > slack) distinct.push_back(t);
  }

  // Keep the parts whose middle lies on the face; join those that meet.
  bool open = false;
  for (std::size_t i = 0; i + 1 < distinct.size(); ++i) {
    const double a = distinct[i];
    const double b = distinct[i + 1];
    const double mid = 0.5 * (a + b);
    const VELpar_pos uv = constantU ? VELpar_pos(line->value, mid) : VELpar_pos(mid, line->value);
    const point_face_containment where = point_in_face(sf.eval_position(uv), face, nullptr, &uv);
    if (where == point_inside_face || where == point_boundary_face) {
      if (open) {
        header.pieces.back().end = b;
      } else {
        header.pieces.push_back({line, a, b});
        open = true;
      }
    } else {
      open = false;
    }
  }
}

}  // namespace

void sg_surface_u_param_line(const surface& sf, double v, const VELbox&, surf_surf_int*& ints,
                             surface*& line_surface) {
  line_surface = nullptr;
  ints = paramLine(sf, false, v);
}

void sg_surface_v_param_line(const surface& sf, double u, const VELbox&, surf_surf_int*& ints,
                             surface*& line_surface) {
  line_surface = nullptr;
  ints = paramLine(sf, true, u);
}

void sg_trim_curves_to_face(FACE* face, const VELtransf*, const surface& sf, const surface*, surf_surf_int* ints,
                            ff_header*& header, double) {
  if (face == nullptr) fail(veltorv::ApiError::NullInput);
  if (live_entity(face) == nullptr) fail(veltorv::ApiError::NotLive);
  if (face->geometry() == nullptr) fail(veltorv::ApiError::BadArgument);
  ff_header* made = new ff_header;
  try {
    for (const surf_surf_int* line = ints; line != nullptr; line = line->next) trimLine(face, sf, line, *made);
  } catch (...) {
    delete made;
    throw;
  }
  header = made;
}

void sg_make_curve_edges(FACE*, const VELtransf*, surf_surf_int*, ff_header* header, ENTITY_LIST& edges) {
  if (header == nullptr) return;
  for (const ff_header::piece& piece : header->pieces) {
    const curve* equation = piece.intersection != nullptr ? piece.intersection->cur : nullptr;
    if (equation == nullptr) continue;
    CURVE* entity = make_curve(*equation);
    if (entity == nullptr) fail(veltorv::ApiError::WrongType);
    const VELinterval range(piece.start, piece.end);
    VERTEX* start = new VERTEX(new APOINT(equation->eval_position(piece.start)));
    VERTEX* end = new VERTEX(new APOINT(equation->eval_position(piece.end)));
    edges.add(new EDGE(start, end, entity, FORWARD, kEdgeConvexityUnknown, &range));
  }
}

void sg_delete_ss_list(surf_surf_int*& ints) {
  while (ints != nullptr) {
    surf_surf_int* next = ints->next;
    delete ints->cur;
    delete ints;
    ints = next;
  }
}

void sg_delete_ff_header(ff_header*& header) {
  delete header;
  header = nullptr;
}
