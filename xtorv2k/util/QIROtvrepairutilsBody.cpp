// The body-level operations the repair recipes run between their larger passes: double-sided
// faces, trimming, wire splits, shape tests, smooth spline vertices merged, tolerant edges, and
// spline surfaces cut to their faces where they are singular.
#include "util/QIROtvrepairutils.h"

#include <memory>
#include <optional>

#include "qirobase/Gk_Def.h"
#include "qirobase/Gk_Func.h"
#include "qirobase/QIROOptionUtils.h"
#include "qirocommon/QIROEndTaskEvent.h"
#include "qirocommon/VELCStartTaskEvent.h"
#include "qirotorvbase/Tv_OptionDoc.h"
#include "tplgy/tv_bodytag.h"
#include "tplgy/tv_cocoontag.h"
#include "tplgy/tv_edgetag.h"
#include "tplgy/tv_tagwalk.h"
#include "util/QIROTorvBRepAttribTransfer.h"
#include "util/tv_kernelblock.h"
#include "util/tv_healnotices.h"
#include "util/tv_kerneloption.h"
#include "util/tv_splinecheck.h"
#include "veltorv/BODY.h"
#include "veltorv/EDGE.h"
#include "veltorv/ENTITY_LIST.h"
#include "veltorv/FACE.h"
#include "veltorv/LUMP.h"
#include "veltorv/SHELL.h"
#include "veltorv/SPLINE.h"
#include "veltorv/SURFACE.h"
#include "veltorv/TEDGE.h"
#include "veltorv/WIRE.h"
#include "veltorv/VELpar_box.h"
#include "veltorv/VELtolerance.h"
#include "veltorv/api_clean.h"
#include "veltorv/api_separate_shells.h"
#include "veltorv/api_tedge.h"
#include "veltorv/api_tolerant_vertex.h"
#include "veltorv/api_topology.h"
#include "veltorv/check_status.h"
#include "veltorv/convert_spline.h"
#include "veltorv/d3_sf_check.h"
#include "veltorv/edge_tolerance.h"
#include "veltorv/face_box.h"
#include "veltorv/option_header.h"
#include "veltorv/spline.h"
#include "veltorv/split_ops.h"
#include "veltorv/surface.h"
#include "veltorv/topology_edit.h"

using xtorv2k::detail::asEntity;
using xtorv2k::detail::asTag;
using xtorv2k::detail::KernelOptionOverride;
using xtorv2k::detail::inApiBlock;
using xtorv2k::detail::inExceptionBlock;
using xtorv2k::detail::inLoggingBlock;

namespace {

// Repairs and tests bodies in place by running kernel operations on the entities behind the tags.
// Kernel work that may fail mostly runs inside a block helper, and the helper's result decides
// whether the outcome is used, so a failed step is skipped or reported to the caller. The methods
// keep no state between calls: what one leaves for the next is the changed topology of the body
// itself. The one kernel option touched here, merge_spline_vertex, is put back when its step ends.
constexpr int kTaskLevel = 50;

// The kernel's surface check for the one status, announced as the task "SplineSurfaceCheck"; the
// first status it returns (or -1 with none), or the kernel error that ended it.
struct SurfaceCheck {
  int error = 0;
  int first = -1;
};
SurfaceCheck checkSurface(const surface& sf, check_status wanted, bool withTolerances) {
  SurfaceCheck out;
  VELCStartTaskEvent::Fire("SplineSurfaceCheck", "SplineSurfaceCheck", kTaskLevel);
  // Asks for the one wanted status. This list and the returned one are both freed below, on the
  // failure path too, because the block turns a kernel error into a return value instead of
  // letting it leave the function.
  check_status_list* asked = new check_status_list(wanted);
  check_fix input;
  if (withTolerances) input.fit_tol = VELresfit;
  check_fix result;
  check_status_list* found = nullptr;
  out.error = inExceptionBlock([&] { found = d3_sf_check(sf, input, result, asked); });
  // A null list means nothing was reported, so first stays -1. Later entries of the list are not
  // looked at.
  if (found != nullptr) out.first = found->status();
  check_status_list::delete_list(found);
  check_status_list::delete_list(asked);
  // Reached after a failed check as well, so the start event fired above is always paired with an
  // end event.
  QIROEndTaskEvent::Fire(0, "SplineSurfaceCheck", "SplineSurfaceCheck", kTaskLevel, true);
  return out;
}

}  // namespace

void QIROTvRepairUtils::makeDoubleSided(FACE* face) {
  if (face == nullptr) return;
  face->set_sides(DOUBLE_SIDED, true);
  // Sidedness alone does not say where material lies; this marks both sides of the face as
  // outside, as for a sheet.
  face->set_cont(BOTH_OUTSIDE, true);
}

void QIROTvRepairUtils::makeDoubleSided(BODY* body) {
  // One block covers all the faces, so a failure part way does not leave the body with a mixture
  // of single and double-sided faces.
  inApiBlock([&] {
    ENTITY_LIST faces;
    api_get_faces(body, faces);
    for (int i = 0; i < faces.count(); ++i) makeDoubleSided(static_cast<FACE*>(faces[i]));
  });
}

// One open shell in any lump is enough. A null body, or one without lumps, such as a pure wire
// body, counts as not open.
bool QIROTvRepairUtils::isOpenBody(BODY* body) {
  if (body == nullptr) return false;
  for (LUMP* lump = body->lump(); lump != nullptr; lump = lump->next()) {
    for (SHELL* shell = lump->shell(); shell != nullptr; shell = shell->next()) {
      if (!shell->is_closed()) return true;
    }
  }
  return false;
}

bool QIROTvRepairUtils::isEmpty(BODY* body) {
  if (body == nullptr) return true;
  // This kernel keeps a wire body's wire under the body itself: such a body is not empty.
  if (body->lump() == nullptr) return body->wire() == nullptr;
  // Only the first shell of the first lump is examined from here on; a shell that holds just a
  // wire still counts as content.
  if (body->lump()->shell() == nullptr) return true;
  const SHELL* shell = body->lump()->shell();
  return shell->face() == nullptr && shell->wire() == nullptr;
}

bool QIROTvRepairUtils::needsTrimming(FACE* face) { return face != nullptr && is_spline_face(face); }

void QIROTvRepairUtils::TrimBodyFaces(Tv_BodyTag*& body) {
  // With UseSurfaceLimits on, the faces are left untrimmed.
  if (body == nullptr || QIROOptionUtils::GetBoolValue(Tv_OptionDoc::UseSurfaceLimits)) return;
  inLoggingBlock([&] { trim_body_faces(asEntity<BODY>(body), nullptr); });
}

// Returns true for vertex and wire bodies, which have nothing to separate, and false for a null
// body or a failed separation. New bodies are appended, so earlier entries of newBodies survive,
// and on failure nothing is added.
bool QIROTvRepairUtils::SeparateShellsAndLumps(Tv_BodyTag*& body, QIRODynamicArray<Tv_BodyTag*>& newBodies) {
  if (body == nullptr) return false;
  if (body->isVertexBody() || body->isWireBody()) return true;
  // The lumps after the first leave in bodies of their own: they are handed back, since a body
  // the caller never hears of would be lost to the model.
  ENTITY_LIST made;
  const bool separated = inLoggingBlock([&] {
    // Shells go first: this gives them lumps of their own, which the next call can then move out.
    // A body with one lump of two shells therefore ends as two bodies, the original and one in
    // made.
    check_outcome(separate_body_shells(asEntity<BODY>(body)));
    check_outcome(separate_body_lumps(asEntity<BODY>(body), made));
  });
  if (!separated) return false;
  for (int i = 0; i < made.count(); ++i) {
    if (made[i] != nullptr) newBodies.append(asTag<Tv_BodyTag>(made[i]));
  }
  return true;
}

void QIROTvRepairUtils::splitWireBody(Tv_BodyTag* body, bool removeDuplicateVertices) {
  if (body == nullptr) return;
  if (body->isWireBody()) {
    for (Tv_EdgeTag* edge : body->getWireEdges()) {
      ENTITY_LIST pieces;
      api_split_edge_at_disc(asEntity<EDGE>(edge), pieces, 1, nullptr);
    }
  }
  // Applies to bodies of any kind, not just wire bodies, and comes after the splits so that it
  // also sees the vertices they made.
  if (removeDuplicateVertices) body->remDuplVerticesByChangeVertGeom();
}

bool QIROTvRepairUtils::isWireSmall(Tv_BodyTag* body) {
  // Exactly one edge is required: a wire of two tiny edges is not reported as small.
  if (body == nullptr || !body->isWireBody() || body->getNumberOfWireEdges() != 1) return false;
  const EDGE* edge = asEntity<EDGE>(body->getWireEdgeAt(0));
  return edge != nullptr && Gk_Func::lesseq(edge->length(true), Gk_Def::FuzzPos, 0.0);
}

void QIROTvRepairUtils::mergeC1Edges(Tv_CocoonTag* cocoon) {
  option_header* merge = find_option("merge_spline_vertex");
  if (merge == nullptr || cocoon == nullptr) return;
  // The count is read just for logical and integer options; an option of another type is taken as
  // off and overridden below.
  const bool wasOn = (merge->type() == logical_option || merge->type() == int_option) && merge->count() != 0;
  // Switched on for the step and off again afterwards when it was off, also when a clean-up's
  // error ends the step: left on, it would merge spline vertices in every later clean-up of the
  // process.
  std::optional<KernelOptionOverride> switched;
  if (!wasOn) switched.emplace("merge_spline_vertex", 1);
  // The override must outlive this loop, which is why it is held in an optional declared outside
  // the if.
  const QIRODynamicArray<Tv_BodyTag*> bodies = cocoon->getBodies();
  const int n = bodies.size();
  for (int i = 0; i < n; ++i) {
    BODY* body = asEntity<BODY>(bodies[i]);
    if (body == nullptr) continue;
    const int error = inExceptionBlock([&] { api_clean_entity(body); });
    // Raises the caught error again, so the remaining bodies are not cleaned and the caller needs
    // a block of its own around this call.
    if (error != 0) sys_error(error);
  }
}

void QIROTvRepairUtils::makeTolerant(BODY* body) {
  // Declared outside the block because the replacement events for the vertices are fired after it,
  // and then only if it succeeded.
  ENTITY_LIST bad, made;
  const bool done = inApiBlock([&] {
    ENTITY_LIST edges, needing;
    api_get_edges(body, edges);
    // Narrows the work to edges whose geometry does not meet VELresabs; the others stay ordinary
    // edges.
    api_get_edges_needing_tolerization(edges, VELresabs, needing);
    for (int i = 0; i < needing.count(); ++i) {
      EDGE* edge = static_cast<EDGE*>(needing[i]);
      TEDGE* tolerant = nullptr;
      // An edge that cannot be replaced stays as it was and fires no event, and the loop goes on.
      if (edge != nullptr && api_replace_edge_with_tedge(edge, tolerant).ok()) fireEdgeReplacedEvent(edge, tolerant);
    }
    ENTITY_LIST vertices;
    // The vertices are collected after the edge replacement, so the check runs on the topology as
    // it now stands.
    api_get_vertices(body, vertices);
    ENTITY* worst = nullptr;
    double worstError = 0.0;
    api_check_vertex_errors(vertices, bad, worst, worstError, VELresabs, false, made);
  });
  if (done) fireReplacedEvents(bad, made);
}

void QIROTvRepairUtils::cleanup(BODY* body) { api_reset_boxes(body); }

bool QIROTvRepairUtils::isSurfValid(const surface& sf) {
  const SurfaceCheck irregular = checkSurface(sf, check_irregular, true);
  // An undeclared pole fails the surface in either check, and so does a kernel error. The
  // self-intersection check is run only when this one passes.
  if (irregular.error != 0 || irregular.first == check_irregular || irregular.first == check_undeclared_pole) return false;
  const SurfaceCheck crossing = checkSurface(sf, check_self_intersects, true);
  return !(crossing.error != 0 || crossing.first == check_self_intersects || crossing.first == check_undeclared_pole);
}

void QIROTvRepairUtils::subsetSurfacesIfSingular(Tv_BodyTag* body) {
  ENTITY_LIST faces;
  api_get_faces(asEntity<BODY>(body), faces);
  const int n = faces.count();
  for (int i = 0; i < n; ++i) {
    FACE* face = static_cast<FACE*>(faces[i]);
    // This test is also what permits the cast to spline further down.
    if (face == nullptr || !is_spline_face(face)) continue;
    const surface& sf = face->geometry()->equation();
    const bool singular = xtorv2k::detail::surfaceCheckFindsSingularity(sf);
    if (!singular) continue;
    VELpar_box box;
    bool boxed = false;
    // The parameter box of the face sets the region to keep. Without a box there is nothing to cut
    // to, and the face keeps its surface.
    if (!inApiBlock([&] { boxed = sg_get_face_par_box(face, box); }) || !boxed) continue;
    std::unique_ptr<spline> cut;
    // subset returns a new spline that the unique_ptr owns. A failed block or a null result leaves
    // the face unchanged.
    if (!inApiBlock([&] { cut.reset(static_cast<const spline&>(sf).subset(box)); }) || cut == nullptr) continue;
    // The face gets a surface made from the cut, whose own object is freed at the end of this
    // pass.
    face->set_geometry(make_surface(*cut), true);
  }
}
