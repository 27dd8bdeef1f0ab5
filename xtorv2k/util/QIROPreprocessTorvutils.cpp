// Export pre-processing of single bodies: the body recipes and their steps.
#include "util/QIROPreprocessTorvutils.h"

#include <cmath>
#include <memory>
#include <vector>

#include "qirobase/Gk_Def.h"
#include "qirobase/Gk_Func.h"
#include "qirobase/QIROInternalOptionManager.h"
#include "qirobase/QIROOptionName.h"
#include "qirobase/QIROOptionUtils.h"
#include "qirobase/QIROString.h"
#include "qirocommon/QIROEndTaskEvent.h"
#include "qirocommon/QIROWarningEvent.h"
#include "qirocommon/VELCStartTaskEvent.h"
#include "qirogeometry/Gk_Partition.h"
#include "qirogeometry/Gk_Span.h"
#include "qirogeometry/Gk_SurfaceType3.h"
#include "qirotorvbase/Tv_AttribTransfer.h"
#include "qirotorvbase/Tv_OptionDoc.h"
#include "tplgy/tv_bodytag.h"
#include "tplgy/tv_facetag.h"
#include "tplgy/tv_surfacetag.h"
#include "tplgy/tv_tagwalk.h"
#include "util/tv_edgeutl.h"
#include "veltorv/ATTRIB.h"
#include "veltorv/BODY.h"
#include "veltorv/COEDGE.h"
#include "veltorv/EDGE.h"
#include "veltorv/ENTITY_LIST.h"
#include "veltorv/FACE.h"
#include "veltorv/LOOP.h"
#include "veltorv/NO_MERGE_ATTRIB.h"
#include "veltorv/TRANSFORM.h"
#include "veltorv/VELtolerance.h"
#include "veltorv/api_block.h"
#include "veltorv/api_clean.h"
#include "veltorv/api_detect.h"
#include "veltorv/api_entity.h"
#include "veltorv/api_topology.h"
#include "util/tv_kernelblock.h"
#include "veltorv/CONE.h"
#include "veltorv/SURFACE.h"
#include "veltorv/bs3_surface.h"
#include "veltorv/ent_area.h"
#include "veltorv/sg_pcurve.h"
#include "veltorv/spline.h"

using xtorv2k::detail::asEntity;
using xtorv2k::detail::asTag;
using xtorv2k::detail::inApiBlock;
using xtorv2k::detail::inExceptionBlock;
using xtorv2k::detail::inLoggingBlock;

namespace {

constexpr int kTaskLevel = 50;

bool optionSet(const QIROOption* option) { return QIROOptionUtils::GetBoolValue(option); }

// The distinct knots of one direction of a B-spline surface, as the framework's partition counts
// them.
int uniqueKnots(bs3_surface surface, bool inU) {
  // A missing surface counts as 0 knots, so ReparametrizeBadFaces, which asks for more than 25,
  // leaves such a face alone.
  if (surface == nullptr) return 0;
  const int degree = inU ? bs3_surface_degree_u(surface) : bs3_surface_degree_v(surface);
  int count = 0;
  double* knots = nullptr;
  if (inU) {
    bs3_surface_knots_u(surface, count, knots);
  } else {
    bs3_surface_knots_v(surface, count, knots);
  }
  int distinct = 0;
  if (knots != nullptr && count > 0) {
    // Clamped means that the first degree + 1 knots agree within FuzzKnot. For degree 3 and the
    // knots 0 0 0 0 1 2 2 2 2, knots[1] to knots[3] are compared with knots[0] and the answer is
    // true. Requiring count > degree first keeps the index inside the array.
    bool clamped = count > degree;
    for (int i = 1; clamped && i <= degree; ++i) clamped = Gk_Func::equal(knots[i], knots[0], Gk_Def::FuzzKnot);
    distinct = Gk_Partition(degree, knots, count, clamped, Gk_Def::FuzzKnot).n_brk();
  }
  // The knot call hands over an array that this function must free. The partition is finished with
  // it by now, and delete[] accepts the null left when no array was given.
  delete[] knots;
  return distinct;
}

// A face with exactly one loop of exactly one coedge.
bool isSingleEdgeFace(const FACE* face) {
  const LOOP* loop = face->loop();
  if (loop == nullptr || loop->next() != nullptr) return false;
  const COEDGE* coedge = loop->start();
  // A closed edge such as a full circle gives a coedge that follows itself; a lone coedge in an
  // open loop has no next one. Both count as a single edge.
  return coedge != nullptr && (coedge->next() == coedge || coedge->next() == nullptr);
}

}  // namespace

// The body entry -----------------------------------------------------------------------------

void QIROPreprocessTorvUtils::PreProcessBody(Tv_BodyTag* body) {
  // This comes before the choice of recipe, so the recipes start from a body already rid of its
  // surfaceless faces.
  RemoveFacesWithNoGeometry(body);
  // The order of the tests is the order of precedence: with both Mq4 and Step set, only the Mq4
  // steps run. The Mq4, Step and Vda branches call their steps directly and not through
  // PreProcessBodyMq4, PreProcessBodyStep and PreProcessBodyVda, so a change to one of these
  // recipes has to be made in both places.
  if (optionSet(Tv_OptionDoc::PreprocessBodyPreProcessMq4)) {
    removeScarEdges(body);
    ReparametrizeBadFaces(body);
  } else if (optionSet(Tv_OptionDoc::PreprocessBodyPreProcessMq5)) {
    PreProcessBodyMq5(body);
  } else if (optionSet(Tv_OptionDoc::PreprocessBodyPreProcessStep)) {
    removeScarEdges(body);
  } else if (optionSet(Tv_OptionDoc::PreprocessBodyPreProcessVda)) {
    removeScarEdges(body);
  } else if (optionSet(Tv_OptionDoc::PreprocessBodyPreProcessIges)) {
    PreProcessBodyIges(body);
  } else if (optionSet(Tv_OptionDoc::PreprocessBodyPreProcessGeneric)) {
    PreProcessBodyGeneric(body);
  } else if (optionSet(Tv_OptionDoc::PreprocessBodyPreProcessIdeas)) {
    PreProcessBodyIdeas(body);
  } else {
    PreProcessBodyDefault(body);
  }
  // The conversion follows whichever recipe ran, so it judges the surfaces as that recipe left
  // them. A null body or one without faces is passed over.
  if (body != nullptr && body->getFaces().size() > 0) SplineConvertOvrelUnsupportedSurfaces(body);
}

// Steps --------------------------------------------------------------------------------------

void QIROPreprocessTorvUtils::RemoveFacesWithNoGeometry(Tv_BodyTag* body) {
  if (body == nullptr) return;
  for (Tv_FaceTag* face : body->getFaces()) {
    if (face == nullptr || face->getSurface() != nullptr) continue;
    BODY* alone = nullptr;
    // Unhooking takes the face out of the body and puts it into one of its own, so deleting that
    // new body removes the face without touching the rest.
    api_unhook_face(asEntity<FACE>(face), alone);
    if (alone != nullptr) api_delent(alone);
    QIROWarningEvent::Fire(QIROString("FACE with NULL geometry found, removing it from body."));
  }
}

bool QIROPreprocessTorvUtils::removeScarEdges(Tv_BodyTag* body) {
  VELCStartTaskEvent::Fire(QIROString("RemoveScarEdgesStart"), QIROString("RemoveScarEdges"), kTaskLevel);
  // The start event has already been fired when the null test is made, so each way out must call
  // this to close the task.
  const auto finish = [] {
    QIROEndTaskEvent::Fire(VELIResult(0), QIROString("RemoveScarEdgesEnd"), QIROString("RemoveScarEdges"),
                           kTaskLevel, true);
  };
  if (body == nullptr) {
    finish();
    return false;
  }
  // The edges are gathered over the whole body before anything is cleaned, because the clean-up
  // changes the topology that the loops below walk through.
  ENTITY_LIST scars;
  for (int i = 0; i < body->getNumberOfFaces(); ++i) {
    Tv_FaceTag* face = body->getFaceAt(i);
    if (face == nullptr) continue;
    ENTITY_LIST edges;
    api_get_edges(asEntity<FACE>(face), edges);
    for (int k = 0; k < edges.count(); ++k) {
      const EDGE* edge = static_cast<const EDGE*>(edges[k]);
      const COEDGE* coedge = edge != nullptr ? edge->coedge() : nullptr;
      const COEDGE* partner = coedge != nullptr ? coedge->partner() : nullptr;
      // An edge between two faces has its coedges in two different loops and is passed over. A
      // slit inside one face is run along twice by the same loop, so both coedges have the same
      // owner and the edge is collected. An edge without a partner is a free border and no scar.
      if (partner != nullptr && coedge->owner() == partner->owner()) scars.add(edges[k]);
    }
  }
  // Taken before the clean-up, so the result says that scars were found, not that the kernel
  // managed to remove them.
  const int found = scars.count();
  // The clean-up does not merge an entity that carries a no-merge mark.
  for (int i = 0; i < scars.count(); ++i) {
    while (ATTRIB* mark = find_attrib(scars[i], NO_MERGE_ATTRIB_TYPE)) mark->lose();
  }
  api_clean_list_of_entities(scars);
  finish();
  return found > 0;
}

int QIROPreprocessTorvUtils::GetUniqueKnotsU(bs3_surface const& surface) { return uniqueKnots(surface, true); }

int QIROPreprocessTorvUtils::GetUniqueKnotsV(bs3_surface const& surface) { return uniqueKnots(surface, false); }

void QIROPreprocessTorvUtils::ReparametrizeBadFaces(Tv_BodyTag* body) {
  if (body == nullptr) return;
  ENTITY_LIST faces;
  api_get_faces(asEntity<BODY>(body), faces);
  for (int i = 0; i < faces.count(); ++i) {
    FACE* face = static_cast<FACE*>(faces[i]);
    if (face == nullptr || !is_spline_face(face)) continue;
    const spline& surface = static_cast<const spline&>(face->geometry()->equation());
    bs3_surface net = surface.sur(-1.0);
    const int knotsU = uniqueKnots(net, true);
    const int knotsV = uniqueKnots(net, false);
    // Many knots squeezed into a tiny range: the framework's knot tolerance would merge them.
    const auto bad = [](double length, int knots) { return length > 0.0 && length < 0.001 && knots > 25; };
    // Each direction is judged by itself. A range of 0.0005 with 40 distinct knots is bad: they
    // lie about 0.000013 apart on average. A range of exactly 0.001, an empty range, or exactly 25
    // knots is not.
    const bool badU = bad(surface.param_range_u().length(), knotsU);
    const bool badV = bad(surface.param_range_v().length(), knotsV);
    if (!badU && !badV) continue;
    // The face's own surface is read-only here, so the new parameters go onto a copy that then
    // replaces it.
    std::unique_ptr<spline> copy(static_cast<spline*>(surface.copy_surf()));
    // With 40 knots the range becomes 0 to 39, which makes the average knot spacing 1. The
    // direction that is not bad keeps its parameters.
    if (badU) inLoggingBlock([&] { copy->reparam_u(0.0, knotsU - 1); });
    if (badV) inLoggingBlock([&] { copy->reparam_v(0.0, knotsV - 1); });
    // This replaces the geometry that `surface` refers to, so neither `surface` nor `net` may be
    // used from here on.
    inLoggingBlock([&] { face->set_geometry(make_surface(*copy), true); });
    copy.reset();
    // The parameter curves follow the new parameters.
    inLoggingBlock([&] {
      // The old curves still hold the old parameters: in a range of 0 to 0.0005 mapped to 0 to 39,
      // a point at 0.00025 now lies at 19.5. They must go before new ones are computed, and
      // sharing one block means that a failed removal also skips the adding.
      check_outcome(sg_rm_pcurves_from_entity(face, 0, 1, 1));
      check_outcome(sg_add_pcurves_to_entity(face, true));
    });
  }
}

void QIROPreprocessTorvUtils::SplineConvertOvrelUnsupportedSurfaces(Tv_BodyTag* body) {
  if (body == nullptr) return;
  for (Tv_FaceTag* faceTag : body->getFaces()) {
    const Tv_SurfaceTag* surfaceTag = faceTag != nullptr ? faceTag->getSurface() : nullptr;
    if (surfaceTag == nullptr) continue;
    // The span is the part of the surface that the face uses. It limits the approximation below
    // and is read while the face still has its original surface.
    const Gk_Span span = faceTag->getSpan();
    // Only surfaces the framework cannot describe are replaced.
    if (surfaceTag->typeId() != Gk_SurfaceType3::Unknown) continue;
    FACE* face = asEntity<FACE>(faceTag);
    // A cone's parameter curves do not carry over to its B-spline: they are made anew.
    bool pcurvesRemoved = false;
    if (is_CONE(face->geometry())) {
      // The flag takes the block's result, so the curves are made anew only where they were really
      // removed.
      pcurvesRemoved = inApiBlock([&] { check_outcome(sg_rm_pcurves_from_entity(face, 0, 1, 1)); });
    }
    // Without an approximation the face simply keeps the surface it has.
    bs3_surface net = surfaceTag->bspline_bs3(span);
    if (net != nullptr) {
      // The approximation runs in the surface's own parameters; a surface whose parameters are
      // left-handed keeps its true normal only when the spline turns its normal round as well,
      // or the face would be turned inside out.
      spline replacement(net);
      // The handedness has to be asked of the old surface, so this line must stay ahead of
      // set_geometry.
      replacement.set_reverse_v(face->geometry()->equation().left_handed_uv() ? 1 : 0);
      inLoggingBlock([&] { face->set_geometry(make_surface(replacement), true); });
    }
    // This stands outside the test on `net` on purpose: a cone that could not be converted has
    // lost its parameter curves too and needs them back.
    if (pcurvesRemoved) inApiBlock([&] { check_outcome(sg_add_pcurves_to_entity(face, true)); });
  }
}

bool QIROPreprocessTorvUtils::cleanBody(BODY*) { return false; }

// Recipes ------------------------------------------------------------------------------------

void QIROPreprocessTorvUtils::PreProcessBodyDefault(Tv_BodyTag* body) {
  if (body == nullptr) return;
  const double sliver = QIROOptionUtils::GetDoubleValue(Tv_OptionDoc::RemoveSliverFaceTolerance);
  // A tolerance of zero or less switches sliver removal off. The spline conversion further down
  // depends on its own option alone.
  if (sliver > 0.0) {
    Tv_PostProcessUtil(body).removeSliverFaces(sliver, false);
    double shortEdge = QIROOptionUtils::GetDoubleValue(Tv_OptionDoc::RemoveSmallEdgeTolerance);
    double measured = shortEdge;
    inLoggingBlock([&] { measured = determine_sliver_tolerance(asEntity<BODY>(body)); });
    shortEdge = std::min(shortEdge, measured);
    ENTITY_LIST detected;
    api_detect_short_edges(asEntity<BODY>(body), detected, shortEdge, 1);
  }
  // Runs after the sliver removal, so faces already taken out are not converted. The returned body
  // is not used: the one passed in goes on through the export.
  if (optionSet(Tv_OptionDoc::ConvertSpline)) body->bspline(true, false);
}

void QIROPreprocessTorvUtils::PreProcessBodyMq4(Tv_BodyTag* body) {
  removeScarEdges(body);
  ReparametrizeBadFaces(body);
}

void QIROPreprocessTorvUtils::PreProcessBodyMq5(Tv_BodyTag* body) {
  if (body != nullptr) {
    const QIRODynamicArray<Tv_FaceTag*> faces = body->getFaces();
    // With a single face, its label can stand for the whole body: an unlabelled body whose face is
    // called "Lid" becomes "Lid", while a body with its own label keeps it. This is done before
    // the removals below, which may change the faces.
    if (faces.size() == 1) {
      QIROString bodyLabel;
      QIROString faceLabel;
      Tv_AttribTransfer::getLabel(asEntity<BODY>(body), bodyLabel);
      Tv_AttribTransfer::getLabel(asEntity<FACE>(faces[0]), faceLabel);
      if (bodyLabel.IsEmpty() && !faceLabel.IsEmpty()) Tv_AttribTransfer::setLabel(asEntity<BODY>(body), faceLabel);
    }
    Tv_PostProcessUtil(body).removeSmallEdges(QIROOptionUtils::GetDoubleValue(Tv_OptionDoc::RemoveSmallEdgeTolerance), false);
    // A body placed larger than its own units has its slivers judged by their measured tolerance.
    const TRANSFORM* placement = asEntity<BODY>(body)->transform();
    // A scaling of 1000 gives true; a scaling of 1 or less, or no transform at all, gives false.
    const bool scaled = placement != nullptr && placement->transform().scaling() > 1.0;
    Tv_PostProcessUtil(body).removeSliverFaces(QIROOptionUtils::GetDoubleValue(Tv_OptionDoc::RemoveSliverFaceTolerance),
                                               scaled);
  }
  // Outside the null test because the step makes that test itself.
  ReparametrizeBadFaces(body);
}

void QIROPreprocessTorvUtils::PreProcessBodyStep(Tv_BodyTag* body) { removeScarEdges(body); }

void QIROPreprocessTorvUtils::PreProcessBodyVda(Tv_BodyTag* body) { removeScarEdges(body); }

void QIROPreprocessTorvUtils::PreProcessBodyIges(Tv_BodyTag* body) {
  if (body == nullptr) return;
  // The transform is applied first, so that the later steps work on the body as placed.
  inApiBlock([&] { body->applyTrans(); });
  if (optionSet(Tv_OptionDoc::ConvertSpline)) body->bspline(true, false);
  // Scars are looked for after the optional conversion, so the edges examined are those of the
  // body that is exported.
  removeScarEdges(body);
}

void QIROPreprocessTorvUtils::PreProcessBodyGeneric(Tv_BodyTag* body) {
  if (body == nullptr) return;
  BODY* def = asEntity<BODY>(body);
  const bool cleanModel = optionSet(QIROInternalOptionManager::GetOption(
      QIROString(QIROOptionName::XTorv_Export_Preprocess_CleanModel)));
  if (cleanModel) cleanBody(def);
  QIRODynamicArray<Tv_FaceTag*> faces = body->getFaces();
  int n = faces.size();
  // A body that comes with a single face is left alone, or the removal could empty it.
  if (n > 1) {
    for (int i = 0; i < n;) {
      FACE* face = asEntity<FACE>(faces[i]);
      bool tiny = false;
      // The cheap topology test comes first; the area is worked out only for faces bounded by one
      // edge.
      if (face != nullptr && isSingleEdgeFace(face)) {
        double area = 0.0;
        // A face counts as tiny only when its area could be computed, so an error keeps it. The
        // absolute value matters: an area of -5 would otherwise pass as smaller than the
        // tolerance.
        const int error = inExceptionBlock([&] { area = ent_area_prop(face, 0.001).area(); });
        tiny = error == 0 && std::fabs(area) < VELresnor;
      }
      // The faces after a removed one move up one place: the same index is looked at again.
      if (!tiny || inExceptionBlock([&] { sg_remove_face_from_body(face); }) != 0) {
        // Reached also when the kernel refused to remove a tiny face. Stepping on is what ends the
        // loop then; staying at the same index would try that face for ever.
        ++i;
        continue;
      }
      // The array and the count must shrink together with the body. If B is removed from A, B, C
      // at index 1, C moves to index 1, n becomes 2, and C is examined next.
      faces.removeAt(i);
      --n;
    }
  }
  if (cleanModel) removeScarEdges(body);
}

void QIROPreprocessTorvUtils::PreProcessBodyIdeas(Tv_BodyTag* body) {
  if (body == nullptr) return;
  // Unconditional here, whereas the default and Iges recipes ask the ConvertSpline option.
  body->bspline(true, false);
  // Slivers are judged on the converted faces, and the second argument is the one that Mq5 sets
  // only for bodies scaled up.
  Tv_PostProcessUtil(body).removeSliverFaces(VELresabs, true);
  removeScarEdges(body);
}
