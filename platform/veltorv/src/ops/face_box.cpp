#include "veltorv/face_box.h"

#include <cmath>
#include <memory>
#include <unordered_set>
#include <vector>

#include "ops/face_param_path.h"
#include "topology/topology_walk.h"
#include "veltorv/COEDGE.h"
#include "veltorv/CURVE.h"
#include "veltorv/EDGE.h"
#include "veltorv/FACE.h"
#include "veltorv/LOOP.h"
#include "veltorv/SURFACE.h"
#include "veltorv/VELpar_box.h"
#include "veltorv/VELtransf.h"
#include "veltorv/VERTEX.h"
#include "veltorv/curve.h"
#include "veltorv/entity_registry.h"
#include "veltorv/surface.h"

namespace {

bool finiteBox(const VELbox& box) {
  const VELposition low = box.low();
  const VELposition high = box.high();
  return !box.empty() && std::isfinite(low.x()) && std::isfinite(low.y()) && std::isfinite(low.z()) &&
         std::isfinite(high.x()) && std::isfinite(high.y()) && std::isfinite(high.z());
}

const surface* faceSurface(FACE* face) {
  if (face == nullptr || live_entity(face) == nullptr || !is_FACE(face)) return nullptr;
  const SURFACE* s = face->geometry();
  return s == nullptr ? nullptr : &s->equation();
}

// The surface over the parameter box. A cone is straight along u, so its patch lies within the
// box of its two boundary arcs, which is exact; other kinds give their own bound.
VELbox surfaceBox(const surface& sf, const VELpar_box& range, const VELtransf* transform) {
  if (sf.type() == cone_type_number) {
    VELbox box;
    for (double u : {range.u_range().start_pt(), range.u_range().end_pt()}) {
      std::unique_ptr<curve> arc(sf.v_param_line(u));
      if (arc != nullptr) {
        box |= arc->bound(range.v_range(), transform);
      } else {
        // The arc at the apex is the apex itself.
        VELposition apex = sf.eval_position(VELpar_pos(u, 0.0));
        if (transform != nullptr) apex *= *transform;
        box |= apex;
      }
    }
    return box;
  }
  return sf.bound(range, transform);
}

}  // namespace

bool sg_get_face_par_box(FACE* face, VELpar_box& box) {
  const surface* sf = faceSurface(face);
  if (sf == nullptr) return false;
  VELpar_box found;
  if (face->loop() == nullptr) {
    found = sf->param_range();
  } else {
    for (const veltorv::detail::FaceLoopPath& path : veltorv::detail::face_loop_paths(face, *sf)) {
      for (const veltorv::detail::FacePathPoint& p : path.points) found |= p.uv;
    }
  }
  if (found.unknown() || !found.finite() || found.empty()) return false;
  box = found;
  return true;
}

VELbox get_face_box(FACE* face, const VELtransf* transform) {
  const surface* sf = faceSurface(face);
  if (sf == nullptr) return VELbox();
  if (face->bound() != nullptr) {
    // The kept bound is in the face's space: its eight corners, moved, bound the moved face.
    const VELbox& kept = *face->bound();
    if (transform == nullptr || kept.empty()) return kept;
    const VELposition lo = kept.low();
    const VELposition hi = kept.high();
    VELbox moved;
    for (int corner = 0; corner < 8; ++corner) {
      const VELposition p((corner & 1) != 0 ? hi.x() : lo.x(), (corner & 2) != 0 ? hi.y() : lo.y(),
                          (corner & 4) != 0 ? hi.z() : lo.z());
      moved |= p * *transform;
    }
    return finiteBox(moved) ? moved : VELbox();
  }
  VELpar_box range;
  if (!sg_get_face_par_box(face, range)) return VELbox();
  VELbox box = surfaceBox(*sf, range, transform);
  // The edges' own points, so that an edge lying off its surface still counts.
  std::vector<COEDGE*> coedges;
  std::unordered_set<const LOOP*> seen;
  for (LOOP* loop = face->loop(); loop != nullptr && seen.insert(loop).second; loop = loop->next()) {
    veltorv::detail::ring_coedges(loop->start(), coedges);
  }
  const VELtransf t = transform != nullptr ? *transform : VELtransf();
  for (const COEDGE* c : coedges) {
    const EDGE* e = c->edge();
    if (e == nullptr) continue;
    if (e->start() != nullptr) box |= e->start_pos() * t;
    if (e->end() != nullptr) box |= e->end_pos() * t;
  }
  return finiteBox(box) ? box : VELbox();
}
