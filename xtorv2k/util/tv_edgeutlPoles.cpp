// The post-process utility's resurfacing of singular spline faces and its split of edges that
// run through a pole of their face's surface.
#include "util/tv_edgeutl.h"

#include "tplgy/tv_tagwalk.h"
#include "util/tv_kernelblock.h"
#include "util/tv_kerneloption.h"
#include "util/tv_splinecheck.h"
#include "veltorv/APOINT.h"
#include "veltorv/BODY.h"
#include "veltorv/COEDGE.h"
#include "veltorv/EDGE.h"
#include "veltorv/ENTITY_LIST.h"
#include "veltorv/FACE.h"
#include "veltorv/SURFACE.h"
#include "veltorv/TEDGE.h"
#include "veltorv/TVERTEX.h"
#include "veltorv/VELtolerance.h"
#include "veltorv/VERTEX.h"
#include "veltorv/api_resurface.h"
#include "veltorv/api_topology.h"
#include "veltorv/heal_poles.h"
#include "veltorv/option_header.h"
#include "veltorv/sg_pcurve.h"
#include "veltorv/sg_split_edge.h"

using xtorv2k::detail::asEntity;

namespace {

// Drops the coedge's parameter curve and projects a new one.
void remakePCurve(COEDGE* coedge) {
  // A coedge that had no parameter curve to begin with is left without one, so only curves that
  // already exist are replaced.
  if (coedge == nullptr || coedge->geometry() == nullptr) return;
  coedge->set_geometry(nullptr, true);
  check_outcome(sg_add_pcurve_to_coedge(coedge, 0, 0, 0, true));
}

// A tolerant vertex gives its own tolerance; an ordinary vertex, or none at all, counts as
// VELresabs.
double endTolerance(const VERTEX* v) {
  return v != nullptr && is_TVERTEX(v) ? static_cast<const TVERTEX*>(v)->get_tolerance() : VELresabs;
}

}  // namespace

// True when the point lies at either end of the coedge, within VELresabs plus the tolerance of
// that end's vertex, so 2 * VELresabs at an ordinary vertex. A null coedge also answers true,
// which makes splitEdgesAtPole pass it over.
bool isPointAtCoedgeEnd(COEDGE* coedge, const VELposition& point) {
  if (coedge == nullptr) return true;
  const bool farFromStart = (coedge->start_pos() - point).len() > VELresabs + endTolerance(coedge->start());
  const bool farFromEnd = (coedge->end_pos() - point).len() > VELresabs + endTolerance(coedge->end());
  return !(farFromStart && farFromEnd);
}

// Resurfaces the spline faces in which the surface check finds a singularity, each with the
// kernel's new_pcurve option turned to the opposite of its present value.
void Tv_PostProcessUtil::resurfaceWithOldPCurves() {
  ENTITY_LIST faces;
  api_get_faces(asEntity<BODY>(body_), faces);
  const int n = faces.count();
  for (int i = 0; i < n; ++i) {
    FACE* face = static_cast<FACE*>(faces[i]);
    if (face == nullptr || !is_spline_face(face)) continue;
    if (!xtorv2k::detail::surfaceCheckFindsSingularity(face->geometry()->equation())) continue;
    // Without the option the face is left as it is.
    const option_header* known = find_option("new_pcurve");
    if (known == nullptr) continue;
    // Only an int or logical option with a non-zero count reads as on; an option of another type
    // reads as off and is therefore overridden with 1.
    const bool wasOn = (known->type() == int_option || known->type() == logical_option) && known->count() != 0;
    // Turned over for the resurfacing and put back after it, also when the block raises.
    const xtorv2k::detail::KernelOptionOverride turned("new_pcurve", wasOn ? 0 : 1);
    xtorv2k::detail::inLoggingBlock([&] {
      resurface_options options;
      options.set_use_R10_algorithm(false);
      FACE* made = nullptr;
      check_outcome(api_spline_resurface(face, made, &options));
    });
  }
}

// Puts a vertex wherever a pole of a face's surface falls inside a boundary edge, so that the edge
// ends at the pole instead of running through it. A pole at an existing end needs no split.
void Tv_PostProcessUtil::splitEdgesAtPole() {
  ENTITY_LIST faces;
  api_get_faces(asEntity<BODY>(body_), faces);
  for (int i = 0; i < faces.count(); ++i) {
    FACE* face = static_cast<FACE*>(faces[i]);
    if (face == nullptr || face->geometry() == nullptr) continue;
    VELposition poles[2];
    const int count = sg_surface_get_poles(face->geometry()->equation(), poles);
    for (int k = 0; k < count; ++k) {
      ENTITY* on = nullptr;
      if (sg_point_on_boundary(poles[k], face, on, VELresabs, 0) == 0 || !is_COEDGE(on)) continue;
      COEDGE* coedge = static_cast<COEDGE*>(on);
      if (isPointAtCoedgeEnd(coedge, poles[k]) || coedge->edge() == nullptr) continue;
      EDGE* edge = coedge->edge();
      // The new vertex follows the kind of its edge: a tolerant edge gets a tolerant vertex,
      // starting at tolerance 0.
      VERTEX* vertex = is_TEDGE(edge) ? new TVERTEX(new APOINT(poles[k]), 0.0) : new VERTEX(new APOINT(poles[k]));
      sg_split_edge_at_vertex(edge, vertex, nullptr, false);
      // The split leaves the coedge with one part of the edge, so both parts get a parameter curve
      // of their own. The other part comes after a forward coedge and before a reversed one.
      remakePCurve(coedge);
      remakePCurve(coedge->sense() == FORWARD ? coedge->next() : coedge->previous());
    }
  }
}
