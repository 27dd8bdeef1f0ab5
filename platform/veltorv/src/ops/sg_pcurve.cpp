#include "veltorv/sg_pcurve.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "veltorv/BODY.h"
#include "veltorv/COEDGE.h"
#include "veltorv/CURVE.h"
#include "veltorv/EDGE.h"
#include "veltorv/ENTITY_LIST.h"
#include "veltorv/FACE.h"
#include "veltorv/LOOP.h"
#include "veltorv/LUMP.h"
#include "veltorv/PCURVE.h"
#include "veltorv/SHELL.h"
#include "veltorv/SURFACE.h"
#include "veltorv/VELtolerance.h"
#include "veltorv/VERTEX.h"
#include "veltorv/APOINT.h"
#include "veltorv/api_block.h"
#include "veltorv/api_topology.h"
#include "veltorv/curve.h"
#include "veltorv/entity_registry.h"
#include "veltorv/error_system.h"
#include "veltorv/intcurve.h"
#include "veltorv/pcurve.h"
#include "veltorv/spline.h"
#include "veltorv/surface.h"
#include "ops/ops_errors.h"

using veltorv::detail::allocated;
using veltorv::detail::fail;

namespace {

constexpr int kFirstSpans = 8;
constexpr int kMaxSpans = 4096;
// Coedge parameter curves are fitted well inside VELresabs, so that a parameter curve that was
// just made never reads as disagreeing with its edge.
constexpr double kCoedgeFitFactor = 0.25;

// The 3D point (and, when asked, derivative) at a parameter; false where there is none.
using PointAt = std::function<bool(double t, VELposition& pos, VELvector* deriv)>;

// The parameter-space derivative that gives the model derivative d at uv (least squares); zero
// where the surface is singular.
VELpar_vec parDerivative(const surface& sf, const VELpar_pos& uv, const VELvector& d) {
  VELposition p;
  VELvector d1[2];
  sf.eval(uv, p, d1);
  const double a = d1[0] % d1[0], b = d1[0] % d1[1], c = d1[1] % d1[1];
  const double det = a * c - b * b;
  if (!(std::fabs(det) > 1e-20 * (a * c + 1e-300))) return VELpar_vec();
  const double r0 = d1[0] % d, r1 = d1[1] % d;
  return VELpar_vec((c * r0 - b * r1) / det, (a * r1 - b * r0) / det);
}

bool finitePar(const VELpar_pos& p) { return std::isfinite(p.u) && std::isfinite(p.v); }

// Foot parameters of the samples, each seeded with the one before; at an apex or pole the
// parameter that means nothing there comes from the neighbouring sample.
bool sampleFeet(const PointAt& at, const std::vector<double>& params, const surface& sf, const VELpar_pos* guess,
                std::vector<VELpar_pos>& uvs) {
  uvs.clear();
  for (double t : params) {
    VELposition p;
    if (!at(t, p, nullptr)) return false;
    const VELpar_pos* seed = uvs.empty() ? guess : &uvs.back();
    VELposition foot;
    VELpar_pos uv;
    if (!sf.point_perp(p, foot, nullptr, seed, &uv) || !finitePar(uv)) return false;
    uvs.push_back(uv);
  }
  for (std::size_t i = 0; i < uvs.size(); ++i) {
    const std::size_t near = i == 0 ? 1 : i - 1;
    if (near >= uvs.size()) break;
    if (sf.singular_u(uvs[i].u)) uvs[i].v = uvs[near].v;
    if (sf.singular_v(uvs[i].v)) uvs[i].u = uvs[near].u;
  }
  // The first sample took its meaningless parameter from the second; the second may itself have
  // been seeded from a wrong first one, which the sweep above has now put right.
  return true;
}

bool straightUniform(const std::vector<VELpar_pos>& uvs) {
  const std::size_t n = uvs.size() - 1;
  const double scale = 1.0 + std::fabs(uvs.front().u) + std::fabs(uvs.front().v) + std::fabs(uvs.back().u) +
                       std::fabs(uvs.back().v);
  for (std::size_t i = 0; i <= n; ++i) {
    const double f = static_cast<double>(i) / static_cast<double>(n);
    const double u = uvs.front().u + f * (uvs.back().u - uvs.front().u);
    const double v = uvs.front().v + f * (uvs.back().v - uvs.front().v);
    if (std::fabs(u - uvs[i].u) > 1e-9 * scale || std::fabs(v - uvs[i].v) > 1e-9 * scale) return false;
  }
  return true;
}

// How far the image of the parameter curve strays from the projection of the 3D curve, at the
// quarter points of each span; and how far it lies from the 3D curve itself.
struct Deviation {
  double fromFeet = 0.0;
  double fromCurve = 0.0;
  bool ok = true;
};

Deviation measure(const PointAt& at, const VELinterval& range, int spans, const surface& sf, bs2_curve b) {
  Deviation d;
  for (int i = 0; i < spans; ++i) {
    for (double q : {0.25, 0.5, 0.75}) {
      const double t = range.interpolate((i + q) / spans);
      VELposition p;
      if (!at(t, p, nullptr)) {
        d.ok = false;
        return d;
      }
      const VELpar_pos uv = bs2_curve_position(t, b);
      const VELposition image = sf.eval_position(uv);
      VELposition foot;
      VELpar_pos footUv;
      if (!sf.point_perp(p, foot, nullptr, &uv, &footUv)) {
        d.ok = false;
        return d;
      }
      d.fromFeet = std::max(d.fromFeet, (image - foot).len());
      d.fromCurve = std::max(d.fromCurve, (image - p).len());
    }
  }
  return d;
}

bs2_curve project(const PointAt& at, const VELinterval& range, const surface& sf, double tol, const VELpar_pos* guess,
                  double* actual) {
  if (!range.finite() || !(range.length() > 0.0) || !std::isfinite(range.length())) return nullptr;
  if (!std::isfinite(tol)) return nullptr;
  if (tol <= 0.0) tol = VELresfit;
  bs2_curve best = nullptr;
  double bestError = HUGE_VAL;
  double bestGap = 0.0;
  std::vector<double> params;
  std::vector<VELpar_pos> uvs;
  for (int spans = kFirstSpans; spans <= kMaxSpans; spans *= 2) {
    params.resize(static_cast<std::size_t>(spans) + 1);
    for (int i = 0; i <= spans; ++i) params[static_cast<std::size_t>(i)] = range.interpolate(static_cast<double>(i) / spans);
    if (!sampleFeet(at, params, sf, guess, uvs)) break;
    bs2_curve fit = nullptr;
    if (straightUniform(uvs)) {
      fit = bs2_curve_make_line(uvs.front(), uvs.back(), range.start_pt(), range.end_pt());
    } else {
      VELposition p;
      VELvector d0, d1;
      at(range.start_pt(), p, &d0);
      at(range.end_pt(), p, &d1);
      fit = bs2_curve_interp_knots(static_cast<int>(uvs.size()), uvs.data(), params.data(),
                                   parDerivative(sf, uvs.front(), d0), parDerivative(sf, uvs.back(), d1));
    }
    if (fit == nullptr) break;
    const Deviation d = measure(at, range, spans, sf, fit);
    if (!d.ok) {
      bs2_curve_delete(fit);
      break;
    }
    if (d.fromFeet < bestError) {
      bs2_curve_delete(best);
      best = fit;
      bestError = d.fromFeet;
      bestGap = d.fromCurve;
    } else {
      bs2_curve_delete(fit);
    }
    if (bestError <= tol) break;
  }
  if (best != nullptr && actual != nullptr) *actual = std::max(bestError, bestGap);
  return best;
}

// The 3D point of a coedge at its own parameter t, and its derivative along t.
PointAt coedgePoint(const COEDGE* coedge) {
  const EDGE* edge = coedge->edge();
  const curve& cu = edge->geometry()->equation();
  const double toEdge = coedge->sense() == FORWARD ? 1.0 : -1.0;
  const double sign = toEdge * (edge->sense() == FORWARD ? 1.0 : -1.0);
  return [edge, &cu, toEdge, sign](double t, VELposition& pos, VELvector* deriv) {
    const double ct = edge->curve_param(toEdge * t);
    if (!std::isfinite(ct)) return false;
    VELvector d;
    if (cu.evaluate(ct, pos, &d, 1) < 1 && deriv != nullptr) return false;
    if (deriv != nullptr) *deriv = d * sign;
    return true;
  };
}

const FACE* coedgeFace(const COEDGE* coedge) {
  const LOOP* loop = coedge->loop();
  return loop != nullptr ? loop->face() : nullptr;
}

// Whether the surface meets itself across a direction's range ends: periodic, or closed over a
// finite range.
bool seamAcrossU(const surface& sf) { return sf.periodic_u() || (sf.closed_u() && sf.param_range_u().finite()); }
bool seamAcrossV(const surface& sf) { return sf.periodic_v() || (sf.closed_v() && sf.param_range_v().finite()); }

// Shifts the parameter curve of a seam coedge by whole periods so that it lies on the side of
// the seam from which the face is on its left.
void placeOnSeamSide(bs2_curve b, const VELinterval& range, const surface& sf, const FACE* face) {
  VELpar_pos uv;
  VELpar_vec duv;
  bs2_curve_eval(range.interpolate(0.5), b, uv, &duv);
  const bool faceOnLeft = (face->sense() == FORWARD) != sf.left_handed_uv();
  const VELpar_vec inward = faceOnLeft ? VELpar_vec(-duv.dv, duv.du) : VELpar_vec(duv.dv, -duv.du);
  const auto shiftFor = [](double value, double towards, const VELinterval& r, double period) {
    // The face lies towards larger values: the seam coedge belongs at the low end, else the high.
    const double target = towards > 0.0 ? r.start_pt() : r.end_pt();
    return std::round((target - value) / period) * period;
  };
  // A closed direction that is not periodic is shifted by the length of its range.
  const auto period = [](bool periodic, double p, const VELinterval& r) { return periodic ? p : r.length(); };
  VELpar_vec shift;
  if (seamAcrossU(sf) && std::fabs(inward.du) > std::fabs(inward.dv)) {
    shift.du = shiftFor(uv.u, inward.du, sf.param_range_u(), period(sf.periodic_u(), sf.param_period_u(), sf.param_range_u()));
  }
  if (seamAcrossV(sf) && std::fabs(inward.dv) > std::fabs(inward.du)) {
    shift.dv = shiftFor(uv.v, inward.dv, sf.param_range_v(), period(sf.periodic_v(), sf.param_period_v(), sf.param_range_v()));
  }
  if (shift.du != 0.0 || shift.dv != 0.0) bs2_curve_shift(b, shift);
}

bool onSameFace(const COEDGE* coedge) {
  const FACE* face = coedgeFace(coedge);
  for (const COEDGE* other = coedge->partner(); other != nullptr && other != coedge; other = other->partner()) {
    if (coedgeFace(other) == face) return true;
  }
  return false;
}

// Where the previous coedge's parameter curve ends, to seed this one's first sample.
bool previousEnd(const COEDGE* coedge, VELpar_pos& end) {
  const COEDGE* previous = coedge->previous();
  if (previous == nullptr || previous == coedge || previous->geometry() == nullptr) return false;
  const pcurve& pc = previous->geometry()->equation();
  if (pc.empty()) return false;
  const VELinterval r = previous->param_range();
  if (!r.finite()) return false;
  end = pc.eval_position(r.end_pt());
  return finitePar(end);
}

// A point of the face away from the vertex: the start of another loop, or of another coedge.
bool otherFacePoint(const FACE* face, const VERTEX* apex, VELposition& p) {
  for (const LOOP* loop = face->loop(); loop != nullptr; loop = loop->next()) {
    const COEDGE* start = loop->start();
    const COEDGE* c = start;
    int guard = 0;
    while (c != nullptr && guard++ < 100000) {
      const VERTEX* v = c->start();
      if (v != nullptr && v != apex && v->geometry() != nullptr) {
        p = v->geometry()->coords();
        return true;
      }
      c = c->next();
      if (c == start) break;
    }
  }
  return false;
}

// The parameter curve of a coedge on an edge without curve whose one vertex is a singular point
// of the face's surface (a cone's apex, a sphere's pole): the straight parameter line along the
// collapsed direction, over its whole range, running so that the face lies on its left. An edge
// without a range of its own takes that of the line. False, with nothing changed, when the
// coedge is no such coedge.
bool addSingularLine(COEDGE* coedge) {
  EDGE* edge = coedge->edge();
  const FACE* face = coedgeFace(coedge);
  if (edge == nullptr || edge->geometry() != nullptr || face == nullptr || face->geometry() == nullptr) return false;
  const VERTEX* apex = edge->start();
  if (apex == nullptr || apex != edge->end() || apex->geometry() == nullptr) return false;
  const surface& sf = face->geometry()->equation();
  const VELposition at = apex->geometry()->coords();
  VELposition foot;
  VELpar_pos uv;
  if (!sf.point_perp(at, foot, nullptr, nullptr, &uv) || !finitePar(uv) || (foot - at).len() > VELresabs) return false;
  const bool alongV = sf.singular_u(uv.u);
  if (!alongV && !sf.singular_v(uv.v)) return false;
  const VELinterval running = alongV ? sf.param_range_v() : sf.param_range_u();
  if (!running.finite() || !(running.length() > 0.0)) return false;
  // Which side of the singular line the face lies on, from a point of it elsewhere.
  VELposition elsewhere;
  if (!otherFacePoint(face, apex, elsewhere)) return false;
  VELposition otherFoot;
  VELpar_pos otherUv;
  if (!sf.point_perp(elsewhere, otherFoot, nullptr, &uv, &otherUv) || !finitePar(otherUv)) return false;
  const double side = alongV ? otherUv.u - uv.u : otherUv.v - uv.v;
  if (!(std::fabs(side) > 0.0)) return false;
  // Running along +v the face's left is -u, running along +u it is +v; a left-handed (u, v) or a
  // reversed face turns that round.
  const bool faceOnLeft = (face->sense() == FORWARD) != sf.left_handed_uv();
  const double leftOfIncreasing = alongV ? -1.0 : 1.0;
  const bool increasing = ((side > 0.0) == (leftOfIncreasing > 0.0)) == faceOnLeft;

  VELinterval range = coedge->COEDGE::param_range();
  if (!range.finite() || range.empty()) {
    const VELinterval own(running.start_pt(), running.end_pt());
    edge->set_param_range(&own);
    range = coedge->COEDGE::param_range();
  }
  if (!range.finite() || range.empty()) return false;
  const double from = increasing ? running.start_pt() : running.end_pt();
  const double to = increasing ? running.end_pt() : running.start_pt();
  const VELpar_pos p0 = alongV ? VELpar_pos(uv.u, from) : VELpar_pos(from, uv.v);
  const VELpar_pos p1 = alongV ? VELpar_pos(uv.u, to) : VELpar_pos(to, uv.v);
  bs2_curve b = bs2_curve_make_line(p0, p1, range.start_pt(), range.end_pt());
  if (b == nullptr) return false;
  coedge->set_geometry(new PCURVE(pcurve(b, 0.0, sf)));
  return true;
}

// The work of sg_add_pcurve_to_coedge inside an open API block.
void addPcurve(COEDGE* coedge, bool replace) {
  if (coedge == nullptr) fail(veltorv::ApiError::NullInput);
  if (live_entity(coedge) == nullptr) fail(veltorv::ApiError::NotLive);
  if (!is_COEDGE(coedge)) fail(veltorv::ApiError::WrongType);
  if (coedge->geometry() != nullptr && !replace) return;
  const EDGE* edge = coedge->edge();
  const FACE* face = coedgeFace(coedge);
  if (edge != nullptr && edge->geometry() == nullptr && addSingularLine(coedge)) return;
  if (edge == nullptr || edge->geometry() == nullptr || face == nullptr || face->geometry() == nullptr) {
    fail(veltorv::ApiError::BadArgument);
  }
  // A tolerant coedge's own range may differ from its edge's; the projection follows the edge.
  const VELinterval range = coedge->COEDGE::param_range();
  if (!range.finite() || range.empty()) fail(veltorv::ApiError::BadArgument);
  const surface& sf = face->geometry()->equation();
  VELpar_pos seed;
  const bool seeded = previousEnd(coedge, seed);
  double fit = 0.0;
  bs2_curve b = project(coedgePoint(coedge), range, sf, kCoedgeFitFactor * VELresabs, seeded ? &seed : nullptr, &fit);
  if (b == nullptr) fail(veltorv::ApiError::Failed);
  if ((seamAcrossU(sf) || seamAcrossV(sf)) && onSameFace(coedge)) placeOnSeamSide(b, range, sf, face);
  coedge->set_geometry(new PCURVE(pcurve(b, fit, sf)));
}

// The coedges of the loop, starting at a seam coedge (whose side of the seam is fixed) when the
// loop has one.
std::vector<COEDGE*> loopFromSeam(LOOP* loop) {
  std::vector<COEDGE*> ring;
  COEDGE* start = loop->start();
  for (COEDGE* c = start; c != nullptr;) {
    ring.push_back(c);
    c = c->next();
    if (c == start || ring.size() > 100000) break;
  }
  for (std::size_t i = 0; i < ring.size(); ++i) {
    if (onSameFace(ring[i])) {
      std::rotate(ring.begin(), ring.begin() + static_cast<std::ptrdiff_t>(i), ring.end());
      break;
    }
  }
  return ring;
}

// Shifts the parameter curves of the loop's coedges (seam coedges aside) by whole periods of
// the surface, so that each starts where the one before it ends.
void makeLoopContinuous(LOOP* loop, const surface& sf) {
  const double periodU = sf.periodic_u() ? sf.param_period_u() : seamAcrossU(sf) ? sf.param_range_u().length() : 0.0;
  const double periodV = sf.periodic_v() ? sf.param_period_v() : seamAcrossV(sf) ? sf.param_range_v().length() : 0.0;
  if (periodU <= 0.0 && periodV <= 0.0) return;
  const std::vector<COEDGE*> ring = loopFromSeam(loop);
  for (std::size_t i = 1; i < ring.size(); ++i) {
    COEDGE* c = ring[i];
    VELpar_pos end;
    if (c->geometry() == nullptr || onSameFace(c) || !previousEnd(c, end)) continue;
    const VELinterval r = c->param_range();
    if (!r.finite()) continue;
    const VELpar_pos start = c->geometry()->equation().eval_position(r.start_pt());
    VELpar_vec shift;
    if (periodU > 0.0) shift.du = std::round((end.u - start.u) / periodU) * periodU;
    if (periodV > 0.0) shift.dv = std::round((end.v - start.v) / periodV) * periodV;
    if (shift.du == 0.0 && shift.dv == 0.0) continue;
    pcurve moved = c->geometry()->equation();
    moved.set_offset(moved.offset() + shift);
    c->set_geometry(new PCURVE(moved));
  }
}

bool isTopology(const ENTITY* e) {
  return is_BODY(e) || is_LUMP(e) || is_SHELL(e) || is_FACE(e) || is_LOOP(e) || is_COEDGE(e);
}

void entityCoedges(ENTITY* entity, ENTITY_LIST& coedges) {
  if (entity == nullptr) fail(veltorv::ApiError::NullInput);
  if (live_entity(entity) == nullptr) fail(veltorv::ApiError::NotLive);
  if (!isTopology(entity)) fail(veltorv::ApiError::WrongType);
  if (is_COEDGE(entity)) {
    coedges.add(entity);
    return;
  }
  check_outcome(api_get_coedges(entity, coedges));
}

}  // namespace

bs2_curve bs2_curve_for_curve_on_surf(const curve& cu, double t0, double t1, const surface& sf, double tol,
                                      double* actual, const VELpar_pos* guess) {
  const PointAt at = [&cu](double t, VELposition& pos, VELvector* deriv) {
    VELvector d;
    if (cu.evaluate(t, pos, &d, 1) < 1) return false;
    if (deriv != nullptr) *deriv = d;
    return true;
  };
  return project(at, VELinterval(t0, t1), sf, tol, guess, actual);
}

bs2_curve bs2_curve_for_curve_on_surf(bs3_curve cu, double t0, double t1, bs3_surface sf, double tol,
                                      double* actual) {
  if (cu == nullptr || sf == nullptr) return nullptr;
  const intcurve onCurve(bs3_curve_copy(cu), 0.0);
  const spline onSurface(bs3_surface_copy(sf));
  return bs2_curve_for_curve_on_surf(onCurve, t0, t1, onSurface, tol, actual);
}

outcome sg_add_pcurve_to_coedge(COEDGE* coedge, int, int, int, bool replace) {
  API_BEGIN
    addPcurve(coedge, replace);
  API_END
  return result;
}

outcome sg_add_pcurve(COEDGE* coedge, bool replace) { return sg_add_pcurve_to_coedge(coedge, 0, 0, 0, replace); }

outcome sg_add_pcurves_to_entity(ENTITY* entity, bool replace) {
  API_BEGIN
    ENTITY_LIST coedges;
    entityCoedges(entity, coedges);
    coedges.init();
    for (ENTITY* e = coedges.next(); e != nullptr; e = coedges.next()) {
      COEDGE* coedge = static_cast<COEDGE*>(e);
      const EDGE* edge = coedge->edge();
      if (edge == nullptr || coedgeFace(coedge) == nullptr) continue;
      if (coedgeFace(coedge)->geometry() == nullptr) continue;
      if (edge->geometry() == nullptr) {
        if (coedge->geometry() == nullptr || replace) addSingularLine(coedge);
        continue;
      }
      addPcurve(coedge, replace);
    }
    // Loops whose coedges were seeded before their neighbours had parameter curves may have
    // come out a period apart.
    ENTITY_LIST loops;
    coedges.init();
    for (ENTITY* e = coedges.next(); e != nullptr; e = coedges.next()) {
      LOOP* loop = static_cast<COEDGE*>(e)->loop();
      if (loop != nullptr && loop->face() != nullptr && loop->face()->geometry() != nullptr) loops.add(loop);
    }
    loops.init();
    for (ENTITY* l = loops.next(); l != nullptr; l = loops.next()) {
      LOOP* loop = static_cast<LOOP*>(l);
      makeLoopContinuous(loop, loop->face()->geometry()->equation());
    }
  API_END
  return result;
}

outcome sg_add_pcurves(ENTITY* entity, bool replace) { return sg_add_pcurves_to_entity(entity, replace); }

outcome sg_rm_pcurves_from_entity(ENTITY* entity, int, int, int) {
  API_BEGIN
    ENTITY_LIST coedges;
    entityCoedges(entity, coedges);
    coedges.init();
    for (ENTITY* e = coedges.next(); e != nullptr; e = coedges.next()) {
      COEDGE* coedge = static_cast<COEDGE*>(e);
      if (coedge->geometry() != nullptr) coedge->set_geometry(nullptr);
    }
  API_END
  return result;
}
