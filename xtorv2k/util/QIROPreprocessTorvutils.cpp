// Export pre-processing of single bodies: the body recipes and their steps.
#include "util/QIROPreprocessTorvutils.h"

#include <cmath>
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
#include "qirotorvbase/Tv_AttribTransfer.h"
#include "qirotorvbase/Tv_OptionDoc.h"
#include "tplgy/tv_bodytag.h"
#include "tplgy/tv_facetag.h"
#include "tplgy/tv_tagwalk.h"
#include "veltorv/ATTRIB.h"
#include "veltorv/BODY.h"
#include "veltorv/COEDGE.h"
#include "veltorv/EDGE.h"
#include "veltorv/ENTITY_LIST.h"
#include "veltorv/FACE.h"
#include "veltorv/LOOP.h"
#include "veltorv/NO_MERGE_ATTRIB.h"
#include "veltorv/VELtolerance.h"
#include "veltorv/api_block.h"
#include "veltorv/api_clean.h"
#include "veltorv/api_entity.h"
#include "veltorv/api_topology.h"
#include "veltorv/bs3_surface.h"
#include "veltorv/ent_area.h"

using xtorv2k::detail::asEntity;
using xtorv2k::detail::asTag;

namespace {

constexpr int kTaskLevel = 50;

bool optionSet(const QIROOption* option) { return QIROOptionUtils::GetBoolValue(option); }

// The distinct knots of one direction of a B-spline surface, as the framework's partition counts
// them.
int uniqueKnots(bs3_surface surface, bool inU) {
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
    bool clamped = count > degree;
    for (int i = 1; clamped && i <= degree; ++i) clamped = Gk_Func::equal(knots[i], knots[0], Gk_Def::FuzzKnot);
    distinct = Gk_Partition(degree, knots, count, clamped, Gk_Def::FuzzKnot).n_brk();
  }
  delete[] knots;
  return distinct;
}

// A face with exactly one loop of exactly one coedge.
bool isSingleEdgeFace(const FACE* face) {
  const LOOP* loop = face->loop();
  if (loop == nullptr || loop->next() != nullptr) return false;
  const COEDGE* coedge = loop->start();
  return coedge != nullptr && (coedge->next() == coedge || coedge->next() == nullptr);
}

}  // namespace

// The body entry -----------------------------------------------------------------------------

void QIROPreprocessTorvUtils::PreProcessBody(Tv_BodyTag* body) {
  RemoveFacesWithNoGeometry(body);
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
  if (body != nullptr && body->getFaces().size() > 0) SplineConvertOvrelUnsupportedSurfaces(body);
}

// Steps --------------------------------------------------------------------------------------

void QIROPreprocessTorvUtils::RemoveFacesWithNoGeometry(Tv_BodyTag* body) {
  if (body == nullptr) return;
  for (Tv_FaceTag* face : body->getFaces()) {
    if (face == nullptr || face->getSurface() != nullptr) continue;
    BODY* alone = nullptr;
    api_unhook_face(asEntity<FACE>(face), alone);
    if (alone != nullptr) api_delent(alone);
    QIROWarningEvent::Fire(QIROString("FACE with NULL geometry found, removing it from body."));
  }
}

bool QIROPreprocessTorvUtils::removeScarEdges(Tv_BodyTag* body) {
  VELCStartTaskEvent::Fire(QIROString("RemoveScarEdgesStart"), QIROString("RemoveScarEdges"), kTaskLevel);
  const auto finish = [] {
    QIROEndTaskEvent::Fire(VELIResult(0), QIROString("RemoveScarEdgesEnd"), QIROString("RemoveScarEdges"),
                           kTaskLevel, true);
  };
  if (body == nullptr) {
    finish();
    return false;
  }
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
      if (partner != nullptr && coedge->owner() == partner->owner()) scars.add(edges[k]);
    }
  }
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

void QIROPreprocessTorvUtils::ReparametrizeBadFaces(Tv_BodyTag*) {}

void QIROPreprocessTorvUtils::SplineConvertOvrelUnsupportedSurfaces(Tv_BodyTag*) {}

bool QIROPreprocessTorvUtils::cleanBody(BODY*) { return false; }

// Recipes ------------------------------------------------------------------------------------

void QIROPreprocessTorvUtils::PreProcessBodyDefault(Tv_BodyTag*) {}

void QIROPreprocessTorvUtils::PreProcessBodyMq4(Tv_BodyTag* body) {
  removeScarEdges(body);
  ReparametrizeBadFaces(body);
}

void QIROPreprocessTorvUtils::PreProcessBodyMq5(Tv_BodyTag* body) {
  if (body != nullptr) {
    const QIRODynamicArray<Tv_FaceTag*> faces = body->getFaces();
    if (faces.size() == 1) {
      QIROString bodyLabel;
      QIROString faceLabel;
      Tv_AttribTransfer::getLabel(asEntity<BODY>(body), bodyLabel);
      Tv_AttribTransfer::getLabel(asEntity<FACE>(faces[0]), faceLabel);
      if (bodyLabel.IsEmpty() && !faceLabel.IsEmpty()) Tv_AttribTransfer::setLabel(asEntity<BODY>(body), faceLabel);
    }
  }
  ReparametrizeBadFaces(body);
}

void QIROPreprocessTorvUtils::PreProcessBodyStep(Tv_BodyTag* body) { removeScarEdges(body); }

void QIROPreprocessTorvUtils::PreProcessBodyVda(Tv_BodyTag* body) { removeScarEdges(body); }

void QIROPreprocessTorvUtils::PreProcessBodyIges(Tv_BodyTag* body) {
  if (body == nullptr) return;
  API_BEGIN
    body->applyTrans();
  API_END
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
  if (n > 1) {
    for (int i = 0; i < n;) {
      FACE* face = asEntity<FACE>(faces[i]);
      bool tiny = false;
      if (face != nullptr && isSingleEdgeFace(face)) {
        int error = 0;
        double area = 0.0;
        EXCEPTION_BEGIN
          area = ent_area_prop(face, 0.001).area();
        EXCEPTION_END(error)
        tiny = error == 0 && std::fabs(area) < VELresnor;
      }
      if (!tiny) {
        ++i;
        continue;
      }
      // The faces after it move up one place: the same index is looked at again.
      int error = 0;
      EXCEPTION_BEGIN
        sg_remove_face_from_body(face);
      EXCEPTION_END(error)
      if (error != 0) {
        ++i;
        continue;
      }
      faces.removeAt(i);
      --n;
    }
  }
  if (cleanModel) removeScarEdges(body);
}

void QIROPreprocessTorvUtils::PreProcessBodyIdeas(Tv_BodyTag* body) { removeScarEdges(body); }
