#include "veltorv/api_check.h"

#include <algorithm>
#include <unordered_set>
#include <vector>

#include "ops/ops_util.h"
#include "topology/topology_walk.h"
#include "veltorv/BODY.h"
#include "veltorv/COEDGE.h"
#include "veltorv/CURVE.h"
#include "veltorv/EDGE.h"
#include "veltorv/ENTITY_LIST.h"
#include "veltorv/FACE.h"
#include "veltorv/LOOP.h"
#include "veltorv/LUMP.h"
#include "veltorv/SHELL.h"
#include "veltorv/VELtolerance.h"
#include "veltorv/VERTEX.h"
#include "veltorv/WIRE.h"
#include "veltorv/api_block.h"
#include "veltorv/api_topology.h"
#include "veltorv/curve.h"
#include "veltorv/entity_registry.h"

namespace {

using veltorv::detail::fail;
using veltorv::detail::listed;

bool checkable(const ENTITY* e) {
  return is_BODY(e) || is_LUMP(e) || is_SHELL(e) || is_FACE(e) || is_LOOP(e) || is_WIRE(e) || is_COEDGE(e) ||
         is_EDGE(e) || is_VERTEX(e);
}

// A coedge's ring closes when following next comes back to it within the number of coedges a
// ring can hold; an open wire chain may end.
bool coedgeFaulty(COEDGE* c) {
  if (c->edge() == nullptr) return true;
  if (c->next() != nullptr && c->next()->previous() != c) return true;
  if (c->previous() != nullptr && c->previous()->next() != c) return true;
  if (c->next() != nullptr && c->end() != c->next()->start()) return true;
  const ENTITY* owner = c->owner();
  if (owner == nullptr || (!is_LOOP(owner) && !is_WIRE(owner))) return true;
  if (is_LOOP(owner)) {
    std::unordered_set<const COEDGE*> seen;
    const COEDGE* walk = c;
    bool closes = false;
    for (int step = 0; walk != nullptr && seen.insert(walk).second && step < (1 << 22); ++step) {
      if (walk->owner() != owner) return true;
      walk = walk->next();
      if (walk == c) {
        closes = true;
        break;
      }
    }
    if (!closes) return true;
  }
  std::vector<COEDGE*> ring;
  veltorv::detail::edge_coedges(c->edge(), ring);
  return std::find(ring.begin(), ring.end(), c) == ring.end();
}

bool edgeFaulty(const EDGE* e) {
  const CURVE* cu = e->geometry();
  if (cu == nullptr) return false;
  const VELinterval range = e->param_range();
  if (!range.finite()) return true;
  for (const auto& [v, t] : {std::make_pair(e->start(), range.start_pt()), std::make_pair(e->end(), range.end_pt())}) {
    if (v == nullptr || v->geometry() == nullptr) return true;
    const double tol = std::max({VELresabs, v->get_tolerance(), e->get_tolerance()});
    if ((cu->equation().eval_position(e->curve_param(t)) - v->position()).len() > tol) return true;
  }
  return false;
}

}  // namespace

outcome api_check_entity(ENTITY* entity, ENTITY_LIST* faulty) {
  ENTITY_LIST found;
  API_BEGIN
    if (entity == nullptr) fail(veltorv::ApiError::NullInput);
    if (live_entity(entity) == nullptr) fail(veltorv::ApiError::NotLive);
    if (!checkable(entity)) fail(veltorv::ApiError::WrongType);
    if (!is_VERTEX(entity) && !is_EDGE(entity) && !is_COEDGE(entity)) {
      for (FACE* f : listed<FACE>(entity, api_get_faces)) {
        if (f->geometry() == nullptr) found.add(f);
      }
    }
    if (!is_VERTEX(entity) && !is_EDGE(entity)) {
      for (COEDGE* c : listed<COEDGE>(entity, api_get_coedges)) {
        if (coedgeFaulty(c)) found.add(c);
      }
    }
    if (!is_VERTEX(entity)) {
      for (EDGE* e : listed<EDGE>(entity, api_get_edges)) {
        if (edgeFaulty(e)) found.add(e);
      }
    }
    for (VERTEX* v : listed<VERTEX>(entity, api_get_vertices)) {
      if (v->geometry() == nullptr) found.add(v);
    }
  API_END
  if (result.ok() && faulty != nullptr) faulty->add(found);
  return result;
}
