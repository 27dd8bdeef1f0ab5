/*
 * Measures the bounding box of topology, from a body down to a single vertex. An entity is
 * checked, given one placement and walked for its faces, edges and vertices, whose boxes are
 * joined into one. A face is bounded by its surface over the parameter range of its loops, an edge
 * by its curve and ends. A result goes out only when it is neither empty nor infinite.
 */
#include "veltorv/api_box.h"

#include <cmath>
#include <vector>

#include "topology/topology_walk.h"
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
#include "veltorv/TRANSFORM.h"
#include "veltorv/VELbox.h"
#include "veltorv/VELpar_box.h"
#include "veltorv/VELtransf.h"
#include "veltorv/VERTEX.h"
#include "veltorv/WCS.h"
#include "veltorv/WIRE.h"
#include "veltorv/api_block.h"
#include "veltorv/api_topology.h"
#include "veltorv/curve.h"
#include "veltorv/entity_registry.h"
#include "veltorv/pcurve.h"
#include "veltorv/surface.h"

namespace {

[[noreturn]] void fail(veltorv::ApiError code) { sys_error(veltorv::error_number(code)); }

// Points sampled along an edge to find the parameters of a face whose coedges lack parameter
// curves.
constexpr int kEdgeSamples = 16;

// The body above e: owner links climb vertex, edge, coedge, loop or wire, face, shell, lump. A
// long or broken chain gives null.
const BODY* owningBody(const ENTITY* e) {
  for (int step = 0; e != nullptr && step < 64; ++step) {
    if (is_BODY(e)) return static_cast<const BODY*>(e);
    e = e->owner();
  }
  return nullptr;
}

bool isBoxable(const ENTITY* e) {
  return is_BODY(e) || is_LUMP(e) || is_SHELL(e) || is_FACE(e) || is_LOOP(e) || is_WIRE(e) ||
         is_COEDGE(e) || is_EDGE(e) || is_VERTEX(e);
}

// The end points count even when the curve is missing or its range is unbounded; with neither ends
// nor curve the box stays empty.
VELbox edgeBox(const EDGE* edge, const VELtransf* t) {
  VELbox box;
  if (edge->start() != nullptr) box |= edge->start_pos() * (t ? *t : VELtransf());
  if (edge->end() != nullptr) box |= edge->end_pos() * (t ? *t : VELtransf());
  const CURVE* curve = edge->geometry();
  const VELinterval range = edge->curve_range();
  if (curve != nullptr && range.finite() && !range.empty()) box |= curve->equation().bound(range, t);
  return box;
}

// The parameter box of a face's boundary: its parameter curves where every coedge has one, else
// the parameters of points sampled along its edges.
VELpar_box boundaryParameters(const FACE* face, const surface& sf) {
  std::vector<COEDGE*> coedges;
  for (LOOP* loop = face->loop(); loop != nullptr; loop = loop->next()) {
    veltorv::detail::ring_coedges(loop->start(), coedges);
  }
  bool allHavePcurves = true;
  VELpar_box box;
  for (const COEDGE* c : coedges) {
    if (c->geometry() == nullptr) {
      allHavePcurves = false;
      break;
    }
    box |= c->geometry()->equation().bound(c->param_range());
  }
  if (allHavePcurves) return box;
  // Starts again from nothing, so the parts already taken from some parameter curves do not mix
  // with the sampled ones.
  box = VELpar_box();
  for (const COEDGE* c : coedges) {
    const EDGE* edge = c->edge();
    if (edge == nullptr) continue;
    const CURVE* curve = edge->geometry();
    const VELinterval range = edge->curve_range();
    if (curve == nullptr || !range.finite()) {
      if (edge->start() != nullptr) box |= sf.param(edge->start_pos());
      continue;
    }
    // Both ends are sampled, 17 points in all: a range from 0 to 8 is evaluated at 0, 0.5, 1 and
    // so on up to 8.
    for (int i = 0; i <= kEdgeSamples; ++i) {
      const double t = range.interpolate(static_cast<double>(i) / kEdgeSamples);
      box |= sf.param(curve->equation().eval_position(t));
    }
  }
  return box;
}

// A face without a surface adds nothing. One without loops takes the surface's whole range, so an
// unbounded surface fails here. With loops, the bound covers the parameter rectangle around them
// and may reach past the trimmed face.
VELbox faceBox(const FACE* face, const VELtransf* t) {
  const SURFACE* surfaceEntity = face->geometry();
  if (surfaceEntity == nullptr) return VELbox();
  const surface& sf = surfaceEntity->equation();
  const VELpar_box range = face->loop() == nullptr ? sf.param_range() : boundaryParameters(face, sf);
  if (!range.finite() || range.empty()) fail(veltorv::ApiError::BadArgument);
  return sf.bound(range, t);
}

// Null is tested first and liveness next, because the type tests need an entity that still exists.
void checkBoxable(const ENTITY* e) {
  if (e == nullptr) fail(veltorv::ApiError::NullInput);
  if (live_entity(e) == nullptr) fail(veltorv::ApiError::NotLive);
  if (!isBoxable(e)) fail(veltorv::ApiError::WrongType);
}

// Adds the box of e, everything below it placed by placement.
void addPlacedBox(ENTITY* e, const VELtransf& placement, VELbox& box) {
  // An identity placement goes down as null, which edgeBox turns back into a plain VELtransf.
  const VELtransf* t = placement.identity() ? nullptr : &placement;

  if (is_BODY(e) || is_LUMP(e) || is_SHELL(e) || is_FACE(e)) {
    ENTITY_LIST faces;
    check_outcome(api_get_faces(e, faces));
    for (int i = 0; i < faces.count(); ++i) {
      if (faces[i] != nullptr) box |= faceBox(static_cast<FACE*>(faces[i]), t);
    }
  }
  // The edge listing of a vertex gives the edges around it, which lie beyond it.
  ENTITY_LIST edges;
  if (!is_VERTEX(e)) check_outcome(api_get_edges(e, edges));
  for (int i = 0; i < edges.count(); ++i) {
    if (edges[i] != nullptr) box |= edgeBox(static_cast<EDGE*>(edges[i]), t);
  }
  ENTITY_LIST vertices;
  check_outcome(api_get_vertices(e, vertices));
  for (int i = 0; i < vertices.count(); ++i) {
    if (vertices[i] != nullptr) box |= static_cast<VERTEX*>(vertices[i])->position() * placement;
  }
}

void addEntityBox(ENTITY* e, const VELtransf* wcsFromModel, VELbox& box) {
  checkBoxable(e);
  // Stays the identity when no body is found or the body has no transform.
  VELtransf placement;
  const BODY* body = owningBody(e);
  if (body != nullptr && body->transform() != nullptr) placement = body->transform()->transform();
  // Positions multiply from the left, so the body's transform acts first. With a body moved by 5
  // in x and an unrotated WCS with its origin at x = 2, a point at 1 goes to 6 in model space and
  // to 4 in the WCS.
  if (wcsFromModel != nullptr) placement = placement * *wcsFromModel;
  addPlacedBox(e, placement, box);
}

bool isFinite(const VELbox& box) {
  const VELposition low = box.low();
  const VELposition high = box.high();
  return std::isfinite(low.x()) && std::isfinite(low.y()) && std::isfinite(low.z()) &&
         std::isfinite(high.x()) && std::isfinite(high.y()) && std::isfinite(high.z());
}

}  // namespace

// The caller's box is written on success alone, so a failed call leaves it as it was. A box_mode
// other than 0 is an error.
outcome api_get_entity_box(const ENTITY_LIST& entities, WCS* wcs, int box_mode, VELbox& box) {
  VELbox found;
  API_BEGIN
    if (box_mode != 0) fail(veltorv::ApiError::BadArgument);
    if (entities.iteration_count() == 0) fail(veltorv::ApiError::BadArgument);
    VELtransf wcsFromModel;
    if (wcs != nullptr) {
      if (live_entity(wcs) == nullptr) fail(veltorv::ApiError::NotLive);
      if (!is_WCS(wcs)) fail(veltorv::ApiError::WrongType);
      wcsFromModel = wcs->to_model().inverse();
    }
    for (int i = 0; i < entities.count(); ++i) {
      ENTITY* e = entities[i];
      if (e == nullptr) continue;  // a removed slot
      addEntityBox(e, wcs != nullptr ? &wcsFromModel : nullptr, found);
    }
    // A list of nothing but removed slots ends here at the latest, since it adds no box.
    if (found.empty() || !isFinite(found)) fail(veltorv::ApiError::BadArgument);
  API_END
  if (result.ok()) box = found;
  return result;
}

// Ignores the body's own transform and places the body by the given one alone; null means the
// body's own coordinates. There is no API block, so errors reach the caller as raised errors, not
// as an outcome.
VELbox get_body_box(BODY* body, const VELtransf* transform, int box_mode) {
  checkBoxable(body);
  if (!is_BODY(body)) fail(veltorv::ApiError::WrongType);
  if (box_mode != 0) fail(veltorv::ApiError::BadArgument);
  VELbox found;
  addPlacedBox(body, transform != nullptr ? *transform : VELtransf(), found);
  if (found.empty() || !isFinite(found)) fail(veltorv::ApiError::BadArgument);
  return found;
}
