// B-spline conversion of bodies: faces given spline surfaces with their parameter curves kept
// consistent, the kernel's conversions, and the body-level conversion with its clean-up tail.
#include "tplgy/tv_bodytagSpline.h"

#include <cmath>
#include <memory>

#include "qirobase/QIROOptionUtils.h"
#include "qirocommon/QIROEndTaskEvent.h"
#include "qirocommon/VELCStartTaskEvent.h"
#include "qirotorvbase/Tv_OptionDoc.h"
#include "tplgy/tv_bodytag.h"
#include "tplgy/tv_coedgetag.h"
#include "tplgy/tv_tagwalk.h"
#include "util/QIROTorvBRepAttribTransfer.h"
#include "util/tv_edgeutl.h"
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
#include "veltorv/SPLINE.h"
#include "veltorv/SURFACE.h"
#include "veltorv/TCOEDGE.h"
#include "veltorv/TEDGE.h"
#include "veltorv/VELtolerance.h"
#include "veltorv/VERTEX.h"
#include "veltorv/WIRE.h"
#include "veltorv/api_block.h"
#include "veltorv/api_split_periodic.h"
#include "veltorv/api_tedge.h"
#include "veltorv/api_topology.h"
#include "veltorv/bs2_curve.h"
#include "veltorv/bs3_surface.h"
#include "veltorv/convert_spline.h"
#include "veltorv/curve.h"
#include "veltorv/edge_tolerance.h"
#include "veltorv/error_system.h"
#include "veltorv/face_box.h"
#include "veltorv/option_header.h"
#include "veltorv/pcurve.h"
#include "veltorv/sg_pcurve.h"
#include "veltorv/spline.h"
#include "veltorv/surface.h"
#include "veltorv/trim_face.h"

using xtorv2k::detail::asTag;

namespace {

// Total scale of the box, not a margin for each side: a box from 0 to 10 becomes -0.5 to 10.5.
constexpr double kBoxScale = 1.1;
constexpr int kTaskLevel = 50;
constexpr double kSimplificationTolerance = 0.0025;
constexpr double kQuinticTolerance = 0.001;

bool optionOn(const QIROOption* option) { return option != nullptr && QIROOptionUtils::GetBoolValue(option); }

// Whether faces are to be trimmed after conversion: unless "trim_faces" is there and holds no
// value, a value of another kind, or 0.
bool trimFacesAfterConversion() {
  const option_header* option = find_option("trim_faces");
  if (option == nullptr) return true;
  if (option->type() != logical_option && option->type() != int_option) return false;
  return option->count() != 0;
}

// The face's box scaled about its centre.
VELbox enlargedFaceBox(FACE* face) {
  const VELbox box = get_face_box(face);
  if (box.empty()) return box;
  const VELposition mid = box.mid();
  // Half the diagonal times 1.1, measured from the centre, so the box grows equally on both sides.
  // An empty box has no centre to scale about and is returned above as it is.
  const VELvector half = (box.high() - box.low()) * (0.5 * kBoxScale);
  return VELbox(mid - half, mid + half);
}

// Limits the periodic curve of a converted face's edge to the edge's range, on a curve entity of
// the edge's own when the curve is shared.
void limitPeriodicCurve(EDGE* edge) {
  CURVE* curveEntity = edge->geometry();
  if (curveEntity == nullptr) return;
  const curve& eq = curveEntity->equation();
  if (!eq.periodic()) return;
  const VELinterval range = edge->param_range();
  // An edge that covers the whole period within VELresnor needs no limit, and an unbounded range
  // gives nothing to limit to. On a curve with period 6.28, an edge of length 3.14 is limited and
  // one of length 6.28 is not.
  if (!range.finite() || std::fabs(eq.param_period() - range.length()) <= VELresnor) return;
  // A reversed edge runs against its curve, so its range is negated to get the curve's: 1 to 2
  // becomes -2 to -1.
  const VELinterval onCurve = edge->sense() == REVERSED ? -range : range;
  // Limiting a shared curve in place would cut it for its other users as well, so the edge first
  // gets an entity of its own.
  if (curveEntity->use_count() > 1) {
    edge->set_geometry(make_curve(eq), true);
    curve_limit(edge->geometry()->equation_for_update(), onCurve);
  } else {
    curve_limit(curveEntity->equation_for_update(), onCurve);
  }
}

}  // namespace

// Works in two ways. On a plane the old parameter curve is copied and mapped into the new
// parameters. On other surfaces it is dropped and computed afresh from the coedge's 3D curve,
// which the edge carries for the duration of that call.
void refitCoedgeToConvertedSurface(TCOEDGE* coedge, const VELpar_transf& transform, const surface& oldSurface,
                                   const spline& newSpline) {
  if (coedge == nullptr) return;
  if (oldSurface.type() != plane_type_number) {
    EDGE* edge = coedge->edge();
    if (edge == nullptr || edge->geometry() == nullptr) return;
    CURVE* oldCurve = edge->geometry();
    // Whether the range was stored is noted before the edge is changed, so that an edge without a
    // stored range gets null back at the end and not a fixed range.
    const bool hadRange = edge->has_stored_range();
    const VELinterval edgeRange = edge->param_range();
    VELinterval own = coedge->param_range();
    // This extra use keeps the edge's curve alive while the edge is on the temporary one; it is
    // given back after the curve is restored.
    oldCurve->add();
    int caught = 0;
    EXCEPTION_BEGIN
      if (coedge->get_3D_curve() != nullptr) {
        CURVE* copy = coedge->get_3D_curve()->trans_curve(VELtransf(), coedge->sense() != edge->sense());
        edge->set_geometry(make_curve(copy->equation()), true);
        copy->lose();
      }
    EXCEPTION_END(caught)
    static_cast<void>(caught);  // a failed copy leaves the edge on its own curve
    if (coedge->sense() == REVERSED) own = -own;
    edge->set_param_range(&own);
    // The old parameter curve goes first, so that the next call makes one for the surface the face
    // has now.
    coedge->set_geometry(nullptr, true);
    sg_add_pcurve_to_coedge(coedge, 0, 0, 0, true);
    if (coedge->geometry() != nullptr) coedge->set_param_range(coedge->geometry()->equation().param_range());
    // Restores the edge: first its own curve, then the extra use is released, then the range it
    // had. Releasing before restoring could delete the curve.
    edge->set_geometry(oldCurve, true);
    oldCurve->remove(1);
    edge->set_param_range(hadRange ? &edgeRange : nullptr);
    return;
  }
  PCURVE* pc = coedge->geometry();
  if (pc == nullptr) return;
  const pcurve& old = pc->equation();
  bs2_curve copy = bs2_curve_copy(old.cur());
  const VELpar_vec offset = old.offset();
  // The offset belongs to the old parameters, so it is worked into the copy before the transform.
  // With u = 1, an offset of 2 and a transform that doubles u, the result is (1 + 2) * 2 = 6; the
  // other order would give 4.
  if (offset.du * offset.du + offset.dv * offset.dv > VELresabs) {
    bs2_curve_par_trans(copy, VELpar_transf(false, 1.0, 1.0, offset.du, offset.dv));
  }
  if (old.reversed()) bs2_curve_reverse(copy);
  bs2_curve_par_trans(copy, transform);
  // A shared parameter curve is not overwritten; the coedge gets a fresh entity and the other
  // users keep theirs.
  if (pc->use_count() > 1) {
    coedge->set_geometry(new PCURVE(), true);
    pc = coedge->geometry();
  }
  pc->set_def(pcurve(copy, VELresfit, newSpline, -1, -1, -1, -1, true, -1.0));
}

// Swaps the surface first, then adapts the coedges loop by loop, and finally makes parameter
// curves and trims. Faces already on a spline are left untouched. Failing kernel steps raise, so
// the caller needs an API block.
void convertFaceToSpline(FACE* face) {
  if (face == nullptr || face->geometry() == nullptr) return;
  if (face->geometry()->identity(2) == SPLINE_TYPE) return;
  check_outcome(sg_rm_pcurves_from_entity(face, 1, 0, 1));
  SURFACE* oldSurface = face->geometry();
  // Holds the old surface beyond the swap, since the coedge loop still reads its equation.
  oldSurface->add();
  const surface& oldEquation = oldSurface->equation();
  const VELbox box = enlargedFaceBox(face);
  // Starts as the identity and is filled in by the call below with the mapping from the old
  // surface's parameters to those of the B-spline.
  VELpar_transf transform(true, 1.0, 1.0, 0.0, 0.0);
  double fit = 0.0;
  bs3_surface made = bs3_surface_make_sur(oldEquation, box, 0.0, &transform, &fit);
  if (made == nullptr) {
    // The hold is released before the error is raised; the face is still on its old surface at
    // this point.
    oldSurface->remove(1);
    sys_error(veltorv::error_number(veltorv::ApiError::Failed));
  }
  spline converted(made, fit);
  // Carries a left-handed parametrisation over as a reversed v, so the surface normal keeps its
  // side.
  if (oldEquation.left_handed_uv()) converted.set_reverse_v(1);
  face->set_geometry(new SPLINE(converted), true);
  const spline& newSpline = static_cast<const spline&>(face->geometry()->equation());
  for (LOOP* loop = face->loop(); loop != nullptr; loop = loop->next()) {
    // The coedges are collected before any is changed, so the walk does not depend on links of a
    // coedge being worked on.
    std::vector<COEDGE*> ring;
    xtorv2k::detail::walkChain(loop->start(), [](COEDGE* c) { return c->next(); }, [&](COEDGE* c) {
      ring.push_back(c);
      return true;
    });
    for (COEDGE* c : ring) {
      // Ordinary coedges need only their edge's curve limited. So do tolerant ones when the
      // parameters did not change, as there is nothing to map.
      if (!is_TCOEDGE(c) || transform.identity()) {
        if (c->edge() != nullptr) limitPeriodicCurve(c->edge());
        continue;
      }
      TCOEDGE* tc = static_cast<TCOEDGE*>(c);
      refitCoedgeToConvertedSurface(tc, transform, oldEquation, newSpline);
      // The 3D curve is cleared only after the refit, which reads it. The boxes of the end
      // vertices are then reset, since they may rest on the old geometry.
      tc->set_3D_curve(nullptr);
      EDGE* edge = tc->edge();
      if (edge != nullptr) {
        if (edge->start() != nullptr) reset_boxes(edge->start());
        if (edge->end() != nullptr) reset_boxes(edge->end());
      }
    }
  }
  oldSurface->remove(1);
  check_outcome(sg_add_pcurves_to_entity(face, true));
  if (trimFacesAfterConversion()) trim_face(face, nullptr);
}

bool convertEntityToSplines(ENTITY*& entity) {
  if (entity == nullptr) return false;
  // The splits come before the kind is tested, so an entity for which the answer is false may
  // still have been split.
  if (optionOn(Tv_OptionDoc::SplitPeriodic)) api_split_periodic_faces(entity);
  sg_split_edges_at_poles(entity);
  if (is_FACE(entity)) {
    convert_face(static_cast<FACE*>(entity));
    return true;
  }
  if (is_SHELL(entity)) {
    // Conversion changes a face's geometry but leaves it in the shell's chain, so next can be read
    // afterwards.
    for (FACE* f = static_cast<SHELL*>(entity)->face(); f != nullptr; f = f->next()) convertFaceToSpline(f);
    return true;
  }
  if (is_BODY(entity)) {
    for (LUMP* l = static_cast<BODY*>(entity)->lump(); l != nullptr; l = l->next()) {
      for (SHELL* s = l->shell(); s != nullptr; s = s->next()) {
        for (FACE* f = s->face(); f != nullptr; f = f->next()) convertFaceToSpline(f);
      }
    }
    return true;
  }
  return false;
}

// Each step has its own block or tested outcome, so a failure in one does not stop the later ones.
int convertToQuinticSplines(ENTITY* entity, bool repairEdges, double tolerance) {
  api_split_periodic_faces(entity);
  {
    API_BEGIN
      sg_split_edges_at_poles(entity);
    API_END
  }
  if (repairEdges) {
    ENTITY_LIST faces;
    api_get_faces(entity, faces);
    faces.init();
    for (ENTITY* f = faces.next(); f != nullptr; f = faces.next()) {
      FACE* face = static_cast<FACE*>(f);
      if (face->geometry() == nullptr || face->geometry()->equation().type() != spline_type_number) continue;
      ENTITY_LIST edges;
      api_get_edges(face, edges);
      ENTITY_LIST bad;
      ENTITY* worst = nullptr;
      double worstError = 0.0;
      int caught = 0;
      EXCEPTION_BEGIN
        check_edge_error(edges, bad, worst, worstError, VELresabs, false, true);
      EXCEPTION_END(caught)
      static_cast<void>(caught);  // a failed check lists nothing to replace
      // Rewinds the list of bad edges. Each is swapped for a tolerant edge, and only successful
      // swaps are announced.
      bad.init();
      for (ENTITY* e = bad.next(); e != nullptr; e = bad.next()) {
        EDGE* edge = static_cast<EDGE*>(e);
        TEDGE* tedge = nullptr;
        if (api_replace_edge_with_tedge(edge, tedge).ok()) fireEdgeReplacedEvent(edge, tedge);
      }
      // Tolerances are updated after the swaps so that they take in the new tolerant edges.
      API_BEGIN
        update_tolerance(face, true);
      API_END
    }
  }
  {
    API_BEGIN
      sg_convert_to_spline_quintic_nub(entity, tolerance);
    API_END
  }
  return 1;
}

void fixHullDistanceOnPeriodicFaces(BODY* body) {
  ENTITY_LIST faces;
  api_get_faces(body, faces);
  faces.init();
  for (ENTITY* f = faces.next(); f != nullptr; f = faces.next()) {
    FACE* face = static_cast<FACE*>(f);
    if (face->geometry() == nullptr) continue;
    const surface& sf = face->geometry()->equation();
    if (!sf.periodic_u() && !sf.periodic_v()) continue;
    ENTITY_LIST coedges;
    api_get_coedges(face, coedges);
    coedges.init();
    for (ENTITY* c = coedges.next(); c != nullptr; c = coedges.next()) {
      API_BEGIN
        asTag<Tv_CoedgeTag>(c)->fixHullDistance();
      API_END
    }
  }
}

// Picks one of three conversions, the first whose option is on, with the kernel's standard one as
// the default. If the conversion went through, a fixed tail splits, removes small edges, tightens
// hulls, trims and replaces the remaining procedural and rational surfaces.
Tv_BodyTag* Tv_BodyTag::bspline(bool splitPeriodic, bool allowRational) {
  VELCStartTaskEvent::Fire("PreprocessBsplineConvStart", "PreprocessBsplineConv", kTaskLevel);
  BODY* body = getDef();
  outcome conversion(0);
  bool converted = false;
  if (optionOn(Tv_OptionDoc::ScaleBndBoxCnvrtToSpline)) {
    API_LOGGING_BEGIN
      ENTITY* entity = body;
      converted = convertEntityToSplines(entity);
    API_LOGGING_END
    conversion = result;
  } else if (optionOn(Tv_OptionDoc::ConicAsNUBS)) {
    if (!isWireBody() && optionOn(Tv_OptionDoc::EnableSurfaceSimplification)) {
      simplify_options options;
      options.set_simplification_tol(kSimplificationTolerance);
      if (Tv_OptionDoc::EnableCurveSimplification != nullptr &&
          !QIROOptionUtils::GetBoolValue(Tv_OptionDoc::EnableCurveSimplification)) {
        options.set_do_curve_simplification(false);
      }
      conversion = api_simplify_entity(body, &options);
    }
    // The answer says nothing about success, so conversion keeps the simplification's outcome, or
    // the initial 0 when none was run.
    convertToQuinticSplines(body, true, kQuinticTolerance);
  } else {
    API_LOGGING_BEGIN
      convert_to_spline(body);
    API_LOGGING_END
    conversion = result;
  }
  if ((conversion.ok() && body != nullptr) || converted) {
    // The argument alone is not enough: splitPeriodics splits only when its own option is on too.
    if (splitPeriodic) splitPeriodics();
    Tv_PostProcessUtil(this).removeSmallEdges(QIROOptionUtils::GetDoubleValue(Tv_OptionDoc::RemoveSmallEdgeTolerance), true);
    fixHullDistanceOnPeriodicFaces(body);
    if (!optionOn(Tv_OptionDoc::UseSurfaceLimits)) {
      API_BEGIN
        trim_body_faces(body, nullptr);
      API_END
    }
    // Procedural surfaces come first, because replaceRationalSurf passes over splines that are not
    // exact.
    replaceInexactSurf();
    if (!optionOn(Tv_OptionDoc::SplineAsRational) || allowRational) {
      API_BEGIN
        replaceRationalSurf();
      API_END
    }
  }
  QIROEndTaskEvent::Fire(0, "PreprocessBsplineConvEnd", "PreprocessBsplineConv", kTaskLevel, true);
  return this;
}
