// The standard repair that every imported body passes through.
#include "tplgy/tv_bodytag.h"

#include <memory>

#include "qirobase/QIROInternalOptionManager.h"
#include "qirobase/QIROOption.h"
#include "qirobase/QIROOptionName.h"
#include "qirobase/QIROOptionUtils.h"
#include "qirobase/QIROString.h"
#include "qirocommon/QIROEndTaskEvent.h"
#include "qirocommon/VELCStartTaskEvent.h"
#include "qirotorvbase/Tv_OptionDoc.h"
#include "tplgy/tv_bodytagSplit.h"
#include "tplgy/tv_facetag.h"
#include "tplgy/tv_tagwalk.h"
#include "util/QIROTorvEntityTolerizer.h"
#include "util/tv_edgeutl.h"
#include "veltorv/BODY.h"
#include "veltorv/CURVE.h"
#include "veltorv/EDGE.h"
#include "veltorv/ENTITY_LIST.h"
#include "veltorv/FACE.h"
#include "veltorv/SPLINE.h"
#include "veltorv/SURFACE.h"
#include "veltorv/api_block.h"
#include "veltorv/api_resurface.h"
#include "veltorv/api_topology.h"
#include "veltorv/bs3_curve.h"
#include "veltorv/bs3_surface.h"
#include "veltorv/exact_int_cur.h"
#include "veltorv/intcurve.h"
#include "veltorv/option_header.h"
#include "veltorv/spline.h"
#include "veltorv/surface.h"
#include "veltorv/torv_exception.h"
#include "veltorv/trim_face.h"

namespace {

constexpr int kEventLevel = 50;
// A one-face body with this many loops is not resurfaced, nor a net of more control points.
constexpr int kLoopLimit = 100;
// The limit itself still passes: a net of 91 by 100 points, 9100 in all, is repaired, while 96 by
// 95, 9120 in all, is skipped.
constexpr int kNetLimit = 9100;

void startTask(const char* task) {
  VELCStartTaskEvent::Fire(QIROString(std::string(task) + "Start"), QIROString(task), kEventLevel);
}

void endTask(const char* task) {
  QIROEndTaskEvent::Fire(0, QIROString(std::string(task) + "End"), QIROString(task), kEventLevel, true);
}

// A region that ends at the first kernel error and drops it; other exceptions pass through, and
// an interruption is raised again. Returns the error caught, 0 when none.
template <class Work>
int kernelRegion(Work&& work) {
  int err = 0;
  {
    // The mark lives only in this inner block, so it is gone before reraise_interrupt runs below.
    veltorv::detail::ErrorMark mark;
    try {
      work();
    } catch (const torv_exception& e) {
      // A kernel exception may carry the number 0, which callers would read as success, so it is
      // turned into the general failure number.
      err = e.error_number() != 0 ? e.error_number() : veltorv::error_number(veltorv::ApiError::Failed);
    }
  }
  veltorv::detail::reraise_interrupt();
  return err;
}

// A missing option, a failed read (GetValue other than 0) and a stored false all count as off.
bool trimFaceOption() {
  QIROOption* option = QIROInternalOptionManager::GetOption(QIROString(QIROOptionName::XTorv_TrimFace));
  bool on = false;
  return option != nullptr && option->GetValue(on) == 0 && on;
}

// Whether the face's spline surface has faults. A clean face is trimmed to its loops when the
// option asks for it and its surface is periodic in neither direction.
bool needsResurfacing(FACE* face) {
  if (face == nullptr || face->geometry() == nullptr) return false;
  const surface& sf = face->geometry()->equation();
  const bool periodic = sf.periodic_u() || sf.periodic_v();
  // Only the result 1 counts as faulty. It is read before trim_face can change the surface, so the
  // answer describes the face as it came in.
  const bool faulty = any_surface_errors(sf) == 1;
  if (!faulty && Tv_OptionDoc::TrimSurfsWithoutErr != nullptr &&
      QIROOptionUtils::GetBoolValue(Tv_OptionDoc::TrimSurfsWithoutErr) && !periodic) {
    trim_face(face, nullptr);
  }
  return faulty;
}

}  // namespace

// Runs the repair steps in a fixed order inside one kernel region, so a kernel error in one step
// skips the steps after it in that region but does not reach the caller. The start and end events
// enclose the whole run.
void Tv_BodyTag::doStandardRepair() {
  startTask("StandardRepair");
  BODY* body = getDef();
  API_BEGIN
    kernelRegion([&] {
      if (Tv_OptionDoc::_checkAndFixReverseBody != nullptr &&
          QIROOptionUtils::GetBoolValue(Tv_OptionDoc::_checkAndFixReverseBody)) {
        CheckAndFixReverseBody();
      }
      if (QIROOptionUtils::GetDoubleValue(Tv_OptionDoc::RemoveSliverFaceTolerance) > 0.0) {
        RemoveSliverFacesAndRedundantVertices();
      }
      // A value of 2 extends the spline surfaces and also resurfaces, 1 only resurfaces, and 0
      // does neither.
      const int resurface = QIROOptionUtils::GetIntValue(Tv_OptionDoc::DoSplineResurface);
      if (resurface == 2) Tv_PostProcessUtil(this).extendSplineSurf(true);
      TrimFaces();
      if (QIROOptionUtils::GetBoolValue(Tv_OptionDoc::PropEdgeReqd)) splitBodyClosedSplineFaces(body);
      option_header* resurf = find_option("ihp_spline_resurf");
      if (resurf != nullptr) resurf->push(1);
      // The inner region catches a kernel error from the resurfacing so that the pushed option
      // value is popped first. sys_error then raises the error again for the outer region, which
      // leaves out the tolerizing and the sense correction.
      const int err = kernelRegion([&] {
        if (resurface > 0) RepairBadSurfaces();
      });
      if (resurf != nullptr) resurf->pop();
      if (err != 0) sys_error(err);
      const bool wire = isWireBody();
      QIROTorvEntityTolerizer tolerizer(this);
      if (wire) {
        tolerizer.tolerizeWire();
      } else {
        tolerizer.tolerizeSolid();
      }
      CorrectPlanarFaceSense();
    });
    // This stands outside the kernel region, so it is still reached when a repair step above ended
    // early on a kernel error.
    if (QIROOptionUtils::GetBoolValue(Tv_OptionDoc::FixNullEdgeAtApex)) CheckAndFixNullEdgeAtConicalApex();
  API_END
  endTask("StandardRepair");
}

void Tv_BodyTag::TrimFaces() {
  // The option is tested before the start event, so a body that is not to be trimmed fires no
  // events for this task.
  if (!trimFaceOption()) return;
  startTask("TrimFaces");
  for (Tv_FaceTag* face : getFaces()) face->trim();
  endTask("TrimFaces");
}

void Tv_BodyTag::CorrectPlanarFaceSense() {
  startTask("CorrectPlanarFaceSense");
  const QIRODynamicArray<Tv_FaceTag*> faces = getFaces();
  // The senses are corrected only under the tolerance that also switches on the sliver face
  // removal in doStandardRepair; with 0 the events fire but no face is touched.
  if (QIROOptionUtils::GetDoubleValue(Tv_OptionDoc::RemoveSliverFaceTolerance) > 0.0) {
    for (Tv_FaceTag* face : faces) Tv_PostProcessUtil(this).correctFaceSense(xtorv2k::detail::asEntity<FACE>(face));
  }
  endTask("CorrectPlanarFaceSense");
}

// Walks the spline faces, measures each control net and hands those of acceptable size to
// RepairBadSurfaces_guts, which decides whether a face needs work. The check for a single face
// with too many loops returns before the start event, so the events stay paired.
void Tv_BodyTag::RepairBadSurfaces() {
  ENTITY_LIST faces;
  api_get_faces(getDef(), faces);
  if (faces.iteration_count() == 1 && xtorv2k::detail::asTag<Tv_FaceTag>(faces[0])->getNumberOfLoops() >= kLoopLimit) return;
  startTask("Resurfacing");
  option_header* checkLevel = find_option("check_level");
  const int savedLevel = checkLevel != nullptr ? checkLevel->count() : 0;
  for (int i = 0; i < faces.count(); ++i) {
    FACE* face = static_cast<FACE*>(faces[i]);
    if (face == nullptr || face->geometry() == nullptr || !is_SPLINE(face->geometry())) continue;
    int nu = 0, nv = 0;
    const spline& sp = static_cast<const spline&>(face->geometry()->equation());
    // A region for each face keeps one unreadable surface from ending the loop. The point array is
    // fetched only for the two counts and freed at once.
    kernelRegion([&] {
      bs3_surface bs = sp.sur(-1.0);
      if (bs == nullptr) return;
      VELposition* points = nullptr;
      bs3_surface_control_points(bs, nu, nv, points);
      delete[] points;
    });
    // The product is formed in long long so that large counts cannot overflow. Two zero counts
    // mean that no net was read, and such a face is skipped.
    if (static_cast<long long>(nu) * nv > kNetLimit || (nu == 0 && nv == 0)) continue;
    FACE* made = nullptr;
    RepairBadSurfaces_guts(face, made);
  }
  // Puts back the level saved before the loop.
  if (checkLevel != nullptr) checkLevel->set(savedLevel);
  endTask("Resurfacing");
}

// Repairs one face if needsResurfacing reports faults; otherwise that call may already have
// trimmed it. Procedural edge curves are replaced before the kernel rebuilds the surface, and the
// new face, if there is one, comes back in made.
void Tv_BodyTag::RepairBadSurfaces_guts(FACE* face, FACE*& made) {
  API_LOGGING_BEGIN
    const surface& sf = face->geometry()->equation();
    resurface_options options;
    options.set_use_R10_algorithm(false);
    if (needsResurfacing(face)) {
      options.set_resurface_hint(1);
      ENTITY_LIST edges;
      api_get_edges(face, edges);
      for (int i = 0; i < edges.count(); ++i) {
        if (edges[i] != nullptr) ReplaceProceduralEdgeGeometry(static_cast<EDGE*>(edges[i]));
      }
      // The outcome is kept and tested instead of raised, so a failed rebuild can fall back to
      // trimming the old surface. Surfaces periodic in u or v get no such fallback.
      const outcome resurfaced = api_spline_resurface(face, made, &options);
      if (!resurfaced.ok() && !sf.periodic_u() && !sf.periodic_v()) trim_face(face, "none");
    }
  API_LOGGING_END
}

// Puts an edge on a B-spline copy of its procedural curve. Returns true only when the geometry was
// replaced; curves that are not intcurves, or are already exact, stay as they are.
bool Tv_BodyTag::ReplaceProceduralEdgeGeometry(EDGE* edge) {
  if (edge == nullptr || edge->geometry() == nullptr) return false;
  const curve& cu = edge->geometry()->equation();
  if (cu.type() != intcurve_type_number) return false;
  const intcurve& ic = static_cast<const intcurve&>(cu);
  if (ic.get_int_cur() == nullptr || ic.get_int_cur()->type() == exact_int_cur::id()) return false;
  bs3_curve approximation = ic.cur(-1.0, false);
  if (approximation == nullptr || check_bs3_curve_self_intersections(approximation) == 0) return false;
  // The new curve gets its own copy of the B-spline, so it shares nothing with the curve it
  // replaces. The reversal is then carried over to keep the edge's direction.
  intcurve exact(bs3_curve_copy(approximation), 0.0);
  if (ic.reversed()) exact.negate();
  edge->set_geometry(make_curve(exact), true);
  return true;
}
