/*
 * Finds the points where a surface's parameter lines collapse, and finds which vertex or coedge of
 * a face a given point lies on. Both work by measuring distances in space, so parameter values
 * that lead to the same place count as one.
 */
#include "veltorv/heal_poles.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "topology/topology_walk.h"
#include "veltorv/COEDGE.h"
#include "veltorv/CURVE.h"
#include "veltorv/EDGE.h"
#include "veltorv/FACE.h"
#include "veltorv/LOOP.h"
#include "veltorv/VERTEX.h"
#include "veltorv/VELtolerance.h"
#include "veltorv/cone.h"
#include "veltorv/curve.h"
#include "veltorv/surface.h"

namespace {

bool finite(const VELposition& p) { return std::isfinite(p.x()) && std::isfinite(p.y()) && std::isfinite(p.z()); }

}  // namespace

// Writes at most two poles and returns how many; entries of the array beyond that number are left
// untouched.
int sg_surface_get_poles(const surface& sf, VELposition poles[2]) {
  const VELinterval ur = sf.param_range_u();
  const VELinterval vr = sf.param_range_v();
  // At a pole the other parameter makes no difference to the position, so the middle of its range
  // serves, or zero when it is unbounded.
  const double vMid = vr.finite() ? vr.mid_pt() : 0.0;
  const double uMid = ur.finite() ? ur.mid_pt() : 0.0;
  std::vector<double> us, vs;
  if (ur.finite()) us = {ur.start_pt(), ur.end_pt()};
  if (vr.finite()) vs = {vr.start_pt(), vr.end_pt()};
  if (sf.type() == cone_type_number) {
    const double apex = static_cast<const cone&>(sf).apex_u();
    // The apex is added separately because it need not be an end of the u range, which may also be
    // unbounded.
    if (std::isfinite(apex)) us.push_back(apex);
  }
  std::vector<VELposition> found;
  auto add = [&](const VELposition& p) {
    for (const VELposition& q : found) {
      // This drops repeats, such as an apex that is also an end of the range.
      if ((p - q).len() <= VELresabs) return;
    }
    found.push_back(p);
  };
  for (double u : us) {
    if (sf.singular_u(u)) add(sf.eval_position(VELpar_pos(u, vMid)));
  }
  for (double v : vs) {
    if (sf.singular_v(v)) add(sf.eval_position(VELpar_pos(uMid, v)));
  }
  const int n = static_cast<int>(std::min<std::size_t>(found.size(), 2));
  for (int i = 0; i < n; ++i) poles[i] = found[static_cast<std::size_t>(i)];
  return n;
}

int sg_point_on_boundary(const VELposition& point, FACE* face, ENTITY*& entity, double tol, int) {
  entity = nullptr;
  if (face == nullptr || !finite(point)) return 0;
  // Written as a negation so that a NaN tolerance is replaced as well as zero or a negative one.
  if (!(tol > 0.0)) tol = VELresabs;
  std::vector<COEDGE*> coedges;
  for (LOOP* loop = face->loop(); loop != nullptr; loop = loop->next()) {
    veltorv::detail::ring_coedges(loop->start(), coedges);
  }
  // The vertices of all loops are tried before any edge, so a point at a corner yields the VERTEX
  // and not one of the coedges meeting there.
  for (COEDGE* c : coedges) {
    for (VERTEX* v : {c->start(), c->end()}) {
      if (v != nullptr && v->geometry() != nullptr && (v->position() - point).len() <= tol) {
        entity = v;
        return 1;
      }
    }
  }
  for (COEDGE* c : coedges) {
    EDGE* edge = c->edge();
    if (edge == nullptr || edge->geometry() == nullptr) continue;
    const curve& cu = edge->geometry()->equation();
    VELposition foot;
    double t = 0.0;
    if (!cu.point_perp(point, foot, nullptr, &t) || (foot - point).len() > tol) continue;
    // The edge runs over its own range of the curve, negated for a reversed edge.
    const VELinterval range = edge->param_range();
    const double s = edge->sense() == REVERSED ? -t : t;
    double at = s;
    const double period = cu.param_period();
    // On a periodic curve the foot may be found a turn away from the edge. With range [5, 8] and
    // period 6.28, a foot at 0.5 becomes 6.78 and lies on the edge; with range [1, 2] it ends at
    // 0.5 again and is rejected below.
    if (period > 0.0 && range.finite()) {
      while (at < range.start_pt()) at += period;
      while (at > range.end_pt()) at -= period;
    }
    // An edge without a finite range accepts any foot on its curve.
    if (!range.finite() || (at >= range.start_pt() - VELresnor && at <= range.end_pt() + VELresnor)) {
      entity = c;
      return 1;
    }
  }
  return 0;
}
