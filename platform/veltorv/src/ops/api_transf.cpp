// Transforms of entities and the folding of body transformations into geometry.
#include <cmath>
#include <memory>
#include <unordered_set>
#include <vector>

#include "topology/topology_walk.h"
#include "veltorv/APOINT.h"
#include "veltorv/BODY.h"
#include "veltorv/COEDGE.h"
#include "veltorv/CURVE.h"
#include "veltorv/EDGE.h"
#include "veltorv/ENTITY_LIST.h"
#include "veltorv/FACE.h"
#include "veltorv/LOOP.h"
#include "veltorv/PCURVE.h"
#include "veltorv/SURFACE.h"
#include "veltorv/TCOEDGE.h"
#include "veltorv/TRANSFORM.h"
#include "veltorv/VELpar_transf.h"
#include "veltorv/VELtransf.h"
#include "veltorv/VERTEX.h"
#include "veltorv/api_block.h"
#include "veltorv/api_topology.h"
#include "veltorv/api_transf.h"
#include "veltorv/attrib_notify.h"
#include "veltorv/bs2_curve.h"
#include "veltorv/entity_registry.h"

namespace {

[[noreturn]] void fail(veltorv::ApiError code) { sys_error(veltorv::error_number(code)); }

void requireLive(const ENTITY* e) {
  if (e == nullptr) fail(veltorv::ApiError::NullInput);
  if (live_entity(e) == nullptr) fail(veltorv::ApiError::NotLive);
}

bool isSingular(const VELtransf& t) {
  const double det = t.affine().determinant();
  return !std::isfinite(det) || std::fabs(det) < VELresmch || !std::isfinite(t.scaling()) ||
         std::fabs(t.scaling()) < VELresmch;
}

// Whether the map turns handedness round: a mirroring affine part or a negative scale (a point
// reflection in three dimensions).
bool mirrors(const VELtransf& t) { return (t.affine().determinant() < 0.0) != (t.scaling() < 0.0); }

bool isGeometry(const ENTITY* e) {
  return is_CURVE(e) || is_SURFACE(e) || is_APOINT(e) || is_PCURVE(e);
}

// Every topology entity below root (root included), in kernel order.
void topologyBelow(ENTITY* root, ENTITY_LIST& out) {
  out.add(root);
  for (outcome (*list)(ENTITY*, ENTITY_LIST&) :
       {api_get_lumps, api_get_shells, api_get_faces, api_get_wires, api_get_loops, api_get_coedges, api_get_edges,
        api_get_vertices}) {
    check_outcome(list(root, out));
  }
}

// The geometry the topology entities hold.
void geometryOf(const ENTITY_LIST& topology, ENTITY_LIST& out) {
  for (int i = 0; i < topology.count(); ++i) {
    ENTITY* e = topology[i];
    if (is_FACE(e)) out.add(static_cast<FACE*>(e)->geometry());
    else if (is_EDGE(e)) out.add(static_cast<EDGE*>(e)->geometry());
    else if (is_VERTEX(e)) out.add(static_cast<VERTEX*>(e)->geometry());
    else if (is_TCOEDGE(e)) out.add(static_cast<TCOEDGE*>(e)->get_3D_curve());
  }
}

// Moves the geometry below root by t and tells every attribute once.
void transformBelow(ENTITY* root, const VELtransf& t) {
  ENTITY_LIST topology;
  topologyBelow(root, topology);
  ENTITY_LIST geometry;
  geometryOf(topology, geometry);
  ENTITY_LIST done;
  for (int i = 0; i < geometry.count(); ++i) geometry[i]->apply_transform(t, done);
  for (int i = 0; i < topology.count(); ++i) trans_attrib(topology[i], t, &done);
}

// Tells the attributes of every entity of a body (topology and geometry) that it moved.
void notifyBody(BODY* body, const VELtransf& t) {
  ENTITY_LIST topology;
  topologyBelow(body, topology);
  ENTITY_LIST geometry;
  geometryOf(topology, geometry);
  ENTITY_LIST done;
  for (const ENTITY_LIST* list : {&topology, &geometry}) {
    for (int i = 0; i < list->count(); ++i) trans_attrib((*list)[i], t, &done);
  }
}

// Changes how a piece of geometry is stored without moving the model: its attributes were told
// when the body moved.
void restate(ENTITY* g, const VELtransf& t) {
  if (is_CURVE(g)) *static_cast<CURVE*>(g) *= t;
  else if (is_SURFACE(g)) *static_cast<SURFACE*>(g) *= t;
  else if (is_APOINT(g)) static_cast<APOINT*>(g)->set_coords(static_cast<APOINT*>(g)->coords() * t);
}

// How the parameters of a surface's image run, compared with the surface's: the image at
// (su u, sv v) is the moved point of (u, v). Found by trying the four sign pairs at two
// parameter points; (1, 1) when none fits.
void parameterSigns(const surface& before, const surface& after, const VELtransf& t, double& su, double& sv) {
  su = 1.0;
  sv = 1.0;
  const VELpar_box range = before.param_range();
  auto pick = [](const VELinterval& r, double frac) {
    if (r.finite()) return r.interpolate(frac);
    return frac - 0.5;
  };
  const VELpar_pos probes[2] = {VELpar_pos(pick(range.u_range(), 0.31), pick(range.v_range(), 0.23)),
                                VELpar_pos(pick(range.u_range(), 0.67), pick(range.v_range(), 0.71))};
  const double signs[4][2] = {{1, 1}, {1, -1}, {-1, 1}, {-1, -1}};
  for (const auto& s : signs) {
    bool fits = true;
    for (const VELpar_pos& uv : probes) {
      const VELposition moved = before.eval_position(uv) * t;
      const VELposition image = after.eval_position(VELpar_pos(s[0] * uv.u, s[1] * uv.v));
      fits = fits && (moved - image).len() <= VELresabs * (1.0 + std::fabs(t.scaling()));
    }
    if (fits) {
      su = s[0];
      sv = s[1];
      return;
    }
  }
}

// A coedge's pcurve, made its own when others share it, so that a change reaches this coedge only.
PCURVE* ownPcurve(COEDGE* c) {
  PCURVE* p = c->geometry();
  if (p == nullptr || p->use_count() <= 1) return p;
  PCURVE* copy = new PCURVE(p->equation());
  if (copy == nullptr) sys_error(veltorv::out_of_memory_error());
  c->set_geometry(copy);
  return copy;
}

// Turns a loop round: the coedges run the other way (next and previous swapped, senses and
// pcurves reversed); the loop keeps its start.
void reverseLoop(LOOP* loop) {
  std::vector<COEDGE*> ring;
  veltorv::detail::ring_coedges(loop->start(), ring);
  for (COEDGE* c : ring) {
    COEDGE* next = c->next();
    COEDGE* previous = c->previous();
    c->set_next(previous);
    c->set_previous(next);
    c->set_sense(reversed_sense(c->sense()));
    if (PCURVE* p = ownPcurve(c)) p->negate();
    if (is_TCOEDGE(c)) {
      TCOEDGE* t = static_cast<TCOEDGE*>(c);
      if (t->param_range().finite()) t->set_param_range(-t->param_range());
      if (t->get_3D_curve() != nullptr) t->get_3D_curve()->equation_for_update().negate();
    }
    notify_reverse(c);
  }
}

// Maps the pcurves of a face whose surface's parameters now run with the given signs.
void followParameters(FACE* face, double su, double sv) {
  if (su > 0.0 && sv > 0.0) return;
  std::unordered_set<const void*> seen;
  const VELpar_transf flip(false, su, sv, 0.0, 0.0);
  for (LOOP* l = face->loop(); l != nullptr && seen.insert(l).second; l = l->next()) {
    std::vector<COEDGE*> ring;
    veltorv::detail::ring_coedges(l->start(), ring);
    for (COEDGE* c : ring) {
      PCURVE* p = ownPcurve(c);
      if (p == nullptr || p->equation().empty()) continue;
      pcurve& pc = p->equation_for_update();
      bs2_curve_par_trans(pc.cur(), flip);
      pc.set_offset(VELpar_vec(su * pc.offset().du, sv * pc.offset().dv));
    }
  }
}

}  // namespace

outcome api_apply_transf(ENTITY* entity, const VELtransf& transform) {
  API_BEGIN
    requireLive(entity);
    if (isSingular(transform)) fail(veltorv::ApiError::BadArgument);
    if (is_BODY(entity)) {
      BODY* body = static_cast<BODY*>(entity);
      if (body->transform() == nullptr) {
        TRANSFORM* held = new TRANSFORM(transform);
        if (held == nullptr) sys_error(veltorv::out_of_memory_error());
        body->set_transform(held);
      } else {
        *body->transform() *= transform;
      }
      notifyBody(body, transform);
    } else if (isGeometry(entity) || is_TRANSFORM(entity)) {
      ENTITY_LIST done;
      entity->apply_transform(transform, done);
    } else {
      transformBelow(entity, transform);
    }
  API_END
  return result;
}

outcome api_change_body_trans(BODY* body, const VELtransf* new_transform, bool) {
  API_BEGIN
    requireLive(body);
    if (!is_BODY(body)) fail(veltorv::ApiError::WrongType);
    if (new_transform != nullptr && isSingular(*new_transform)) fail(veltorv::ApiError::BadArgument);
    TRANSFORM* old = body->transform();
    const VELtransf oldTransf = old != nullptr ? old->transform() : VELtransf();
    const VELtransf target = new_transform != nullptr ? *new_transform : VELtransf();
    const VELtransf change = oldTransf * target.inverse();
    if (!change.identity()) {
      ENTITY_LIST topology;
      topologyBelow(body, topology);
      // The surfaces before the move, to see how their parameters follow it.
      std::vector<std::pair<FACE*, std::unique_ptr<surface>>> before;
      for (int i = 0; i < topology.count(); ++i) {
        if (is_FACE(topology[i]) && static_cast<FACE*>(topology[i])->geometry() != nullptr) {
          FACE* f = static_cast<FACE*>(topology[i]);
          before.emplace_back(f, std::unique_ptr<surface>(f->geometry()->equation().copy_surf()));
        }
      }
      ENTITY_LIST geometry;
      geometryOf(topology, geometry);
      for (int i = 0; i < geometry.count(); ++i) restate(geometry[i], change);
      if (mirrors(change)) {
        for (auto& entry : before) {
          double su = 1.0;
          double sv = 1.0;
          parameterSigns(*entry.second, entry.first->geometry()->equation(), change, su, sv);
          followParameters(entry.first, su, sv);
        }
        for (int i = 0; i < topology.count(); ++i) {
          if (is_LOOP(topology[i])) reverseLoop(static_cast<LOOP*>(topology[i]));
        }
      }
    }
    if (new_transform == nullptr || new_transform->identity()) {
      body->set_transform(nullptr);
    } else {
      TRANSFORM* held = new TRANSFORM(*new_transform);
      if (held == nullptr) sys_error(veltorv::out_of_memory_error());
      body->set_transform(held);
    }
    if (old != nullptr) old->lose();
  API_END
  return result;
}
