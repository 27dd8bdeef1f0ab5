#include "veltorv/api_split_periodic.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <unordered_set>
#include <vector>

#include "ops/ops_util.h"
#include "ops/edge_split.h"
#include "topology/topology_walk.h"
#include "veltorv/ATTRIB.h"
#include "veltorv/BODY.h"
#include "veltorv/COEDGE.h"
#include "veltorv/CURVE.h"
#include "veltorv/EDGE.h"
#include "veltorv/ENTITY_LIST.h"
#include "veltorv/FACE.h"
#include "veltorv/LOOP.h"
#include "veltorv/LUMP.h"
#include "veltorv/NO_MERGE_ATTRIB.h"
#include "veltorv/SHELL.h"
#include "veltorv/SURFACE.h"
#include "veltorv/TEDGE.h"
#include "veltorv/VELpar_box.h"
#include "veltorv/VELtolerance.h"
#include "veltorv/api_block.h"
#include "veltorv/api_topology.h"
#include "veltorv/heal_poles.h"
#include "veltorv/curve.h"
#include "veltorv/entity_registry.h"
#include "veltorv/face_box.h"
#include "veltorv/sg_split_face.h"
#include "veltorv/surface.h"

namespace {

using veltorv::detail::fail;
using veltorv::detail::listed;

void requireTopology(const ENTITY* e) {
  if (e == nullptr) fail(veltorv::ApiError::NullInput);
  if (live_entity(e) == nullptr) fail(veltorv::ApiError::NotLive);
  if (!is_BODY(e) && !is_LUMP(e) && !is_SHELL(e) && !is_FACE(e)) fail(veltorv::ApiError::WrongType);
}


std::vector<FACE*> facesIn(ENTITY* e) { return listed<FACE>(e, api_get_faces); }

// A direction in which the face goes round its surface's period (1 for u, 0 for v, as
// sg_split_face_at_parameter numbers them) with the parameter to split at.
struct Cut {
  int direction;
  double at;
};

// The cuts across the periods the face goes round, u first. Both are wanted: a whole torus cut
// across u is a tube whose two loops go round v, which only a cut across v joins.
std::vector<Cut> cutsRound(FACE* face) {
  std::vector<Cut> cuts;
  if (face->geometry() == nullptr) return cuts;
  const surface& sf = face->geometry()->equation();
  VELpar_box box;
  if (!sg_get_face_par_box(face, box) || !box.finite()) return cuts;
  const double pu = sf.param_period_u();
  const double pv = sf.param_period_v();
  if (pu > 0.0 && box.u_range().length() >= pu * (1.0 - 1e-9)) cuts.push_back({1, box.u_range().mid_pt()});
  if (pv > 0.0 && box.v_range().length() >= pv * (1.0 - 1e-9)) cuts.push_back({0, box.v_range().mid_pt()});
  return cuts;
}

std::unordered_set<EDGE*> edgesOf(FACE* face) {
  ENTITY_LIST list;
  api_get_edges(face, list);
  std::unordered_set<EDGE*> edges;
  for (int i = 0; i < list.count(); ++i) {
    if (list[i] != nullptr) edges.insert(static_cast<EDGE*>(list[i]));
  }
  return edges;
}

// One split in a block of its own, so that a refused split leaves the face as it was. The edges
// the split makes are marked so that a later clean-up does not merge the pieces again.
outcome trySplit(FACE* face, const Cut& cut) {
  API_BEGIN
    const std::unordered_set<EDGE*> before = edgesOf(face);
    FACE* after = face->next();
    sg_split_face_at_parameter(face, cut.direction, cut.at);
    std::unordered_set<EDGE*> now = edgesOf(face);
    if (face->next() != after && face->next() != nullptr) {
      for (EDGE* e : edgesOf(face->next())) now.insert(e);
    }
    for (EDGE* e : now) {
      if (before.count(e) == 0 && !has_no_merge_attrib(e)) {
        if (new NO_MERGE_ATTRIB(e) == nullptr) sys_error(veltorv::out_of_memory_error());
      }
    }
  API_END
  return result;
}

// ---- poles -------------------------------------------------------------------------------

// The points where parameter lines of the surface collapse.
std::vector<VELposition> polesOf(const surface& sf) {
  VELposition poles[2];
  const int n = sg_surface_get_poles(sf, poles);
  return std::vector<VELposition>(poles, poles + n);
}

// The edge parameters, strictly inside its range, where its curve runs through a pole of one of
// its faces' surfaces.
std::vector<double> poleCrossings(EDGE* edge) {
  std::vector<double> found;
  if (edge->geometry() == nullptr || is_TEDGE(edge)) return found;
  const VELinterval range = edge->param_range();
  if (!range.finite()) return found;
  const curve& cu = edge->geometry()->equation();
  std::vector<COEDGE*> ring;
  veltorv::detail::edge_coedges(edge, ring);
  std::unordered_set<const SURFACE*> surfaces;
  const double margin = 1e-9 * std::max(1.0, range.length());
  for (const COEDGE* c : ring) {
    const LOOP* loop = c->loop();
    const FACE* face = loop != nullptr ? loop->face() : nullptr;
    if (face == nullptr || face->geometry() == nullptr || !surfaces.insert(face->geometry()).second) continue;
    for (const VELposition& pole : polesOf(face->geometry()->equation())) {
      VELposition foot;
      double t = 0.0;
      if (!cu.point_perp(pole, foot, nullptr, &t) || (foot - pole).len() > VELresabs) continue;
      const double e = edge->curve_param(t);
      // The pole may lie a period away on a closed curve.
      double param = e;
      const double period = cu.param_period();
      if (period > 0.0) {
        while (param < range.start_pt()) param += period;
        while (param > range.end_pt()) param -= period;
      }
      if (param <= range.start_pt() + margin || param >= range.end_pt() - margin) continue;
      bool known = false;
      for (double f : found) known = known || std::fabs(f - param) <= margin;
      if (!known) found.push_back(param);
    }
  }
  std::sort(found.begin(), found.end());
  return found;
}

}  // namespace

outcome api_split_periodic_faces(ENTITY* entity, void*) {
  API_BEGIN
    requireTopology(entity);
    std::vector<FACE*> todo = facesIn(entity);
    int periodic = 0, split = 0;
    // Every split makes faces that span less; a face is tried a few times at most: per periodic
    // direction once to give it a seam (or join its loops) and once to cut it in two.
    for (std::size_t i = 0; i < todo.size() && i < 100000; ++i) {
      FACE* face = todo[i];
      for (int round = 0; round < 4 && live_entity(face) != nullptr; ++round) {
        const std::vector<Cut> cuts = cutsRound(face);
        if (cuts.empty()) break;
        if (round == 0) ++periodic;
        FACE* after = face->next();
        // The first cut the line splitting takes; a refused one left the face as it was.
        bool done = false;
        for (std::size_t k = 0; k < cuts.size() && !done; ++k) done = trySplit(face, cuts[k]).ok();
        if (!done) break;
        if (round == 0) ++split;
        // A face cut in two gained its piece right after it in the shell's chain.
        if (face->next() != after && face->next() != nullptr) todo.push_back(face->next());
      }
    }
    if (periodic > 0 && split == 0) fail(veltorv::ApiError::NotImplemented);
  API_END
  return result;
}

void sg_split_edges_at_poles(ENTITY* entity) {
  if (entity == nullptr) fail(veltorv::ApiError::NullInput);
  if (live_entity(entity) == nullptr) fail(veltorv::ApiError::NotLive);
  ENTITY_LIST list;
  check_outcome(api_get_edges(entity, list));
  for (int i = 0; i < list.count(); ++i) {
    EDGE* edge = static_cast<EDGE*>(list[i]);
    if (edge == nullptr) continue;
    // From the far end, so that the parameters still ahead stay on the edge that keeps them.
    const std::vector<double> at = poleCrossings(edge);
    for (auto it = at.rbegin(); it != at.rend(); ++it) {
      const VELposition pos = edge->geometry()->equation().eval_position(edge->curve_param(*it));
      veltorv::detail::split_edge_at(edge, *it, pos);
    }
  }
}
