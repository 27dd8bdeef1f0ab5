// Export pre-processing of documents: the document recipes, which prepare every solid of the
// document and then replace the document's solids by the bodies they retained.
#include <vector>

#include "qirobase/QIRODynamicArray.h"
#include "qirobase/QIROOptionUtils.h"
#include "qirobase/QIROString.h"
#include "qirocommon/QIROEndTaskEvent.h"
#include "qirocommon/QIROWarningEvent.h"
#include "qirocommon/VELCStartTaskEvent.h"
#include "qirotorvbase/Tv_OptionDoc.h"
#include "tplgy/tv_bodytag.h"
#include "tplgy/tv_doctag.h"
#include "tplgy/tv_tagwalk.h"
#include "util/QIROPreprocessTorvutils.h"
#include "util/QIROTorvBRepAttribTransfer.h"
#include "util/tv_bodyprocessor.h"
#include "util/tv_edgeutl.h"
#include "veltorv/BODY.h"
#include "veltorv/EDGE.h"
#include "veltorv/ENTITY.h"
#include "veltorv/ENTITY_LIST.h"
#include "veltorv/FACE.h"
#include "veltorv/VERTEX.h"
#include "veltorv/WIRE.h"
#include "veltorv/api_block.h"
#include "veltorv/api_entity.h"
#include "veltorv/api_transf.h"

using xtorv2k::detail::asEntity;
using xtorv2k::detail::asTag;

namespace {

constexpr int kTaskLevel = 50;
using Bodies = QIRODynamicArray<Tv_BodyTag*>;

bool optionSet(const QIROOption* option) { return QIROOptionUtils::GetBoolValue(option); }

// The solids list can also hold free vertices and other loose entities behind Tv_BodyTag pointers.
// Going through the plain entity lets callers test the real type before they treat it as a body.
ENTITY* entityOf(Tv_BodyTag* body) { return asEntity<ENTITY>(body); }

// The document's solids become exactly the retained bodies, in order (also in the base
// document's entity list).
void replaceSolids(Tv_DocumentTag* document, const Bodies& retained) {
  // The list is emptied before it is filled again, so `retained` must be complete by now and must
  // not be the document's own list: a solid missing from it leaves the document.
  document->ClearBodies(true);
  for (Tv_BodyTag* body : retained) {
    if (body != nullptr) document->appendSolid(body, true);
  }
}

// The retained bodies that the pre-processing hands on as manifold bodies.
Bodies manifoldBodies(const Bodies& bodies) {
  // Null entries are dropped and the order is kept.
  Bodies out;
  for (Tv_BodyTag* body : bodies) {
    if (body != nullptr) out.append(body);
  }
  return out;
}

// Passing null takes the body's transform away instead of applying it to the geometry. The cast is
// unchecked, so callers must have tested the type or hold a body they obtained by wrapping or
// converting.
void resetTransform(ENTITY* body) { api_change_body_trans(static_cast<BODY*>(body), nullptr); }

// The body that wraps a loose face, wire, edge, vertex or point; null when none could be made.
Tv_BodyTag* wrapInBody(ENTITY* entity) {
  ENTITY_LIST one;
  one.add(entity);
  const Bodies made = Tv_BodyProcessor::getBodiesFromEntity(one);
  // One entity goes in, so the first body is the one wanted; an empty result becomes null, which
  // callers have to test for.
  return made.size() > 0 ? made[0] : nullptr;
}

}  // namespace

void QIROPreprocessTorvUtils::preProcessBodies(Tv_DocumentTag* document) {
  // Tested ahead of the formats, so it wins even when a format option is set too. The document is
  // then neither changed nor marked.
  if (optionSet(Tv_OptionDoc::PreprocessBodyPreProcessProperties)) return;
  if (optionSet(Tv_OptionDoc::PreprocessBodyPreProcessMq4)) {
    preProcessBodiesMq4(document);
  } else if (optionSet(Tv_OptionDoc::PreprocessBodyPreProcessMq5)) {
    preProcessBodiesMq5(document);
  } else if (optionSet(Tv_OptionDoc::PreprocessBodyPreProcessStep)) {
    PreProcessBodiesStep(document);
  } else if (optionSet(Tv_OptionDoc::PreprocessBodyPreProcessVda)) {
    preProcessBodiesVda(document);
  } else if (optionSet(Tv_OptionDoc::PreprocessBodyPreProcessIges)) {
    preProcessBodiesIges(document);
  } else if (optionSet(Tv_OptionDoc::PreprocessBodyPreProcessGeneric)) {
    preProcessBodiesGeneric(document);
  } else if (optionSet(Tv_OptionDoc::PreprocessBodyPreProcessIdeas)) {
    preProcessBodiesIdeas(document);
  } else if (optionSet(Tv_OptionDoc::PreprocessBodyPreProcessCompare)) {
    preProcessBodiesCompare(document);
  } else {
    preProcessBodiesDefault(document);
  }
  // The recipes accept a null document and return at once, so the test is needed only here. The
  // mark comes last, after the chosen recipe has finished.
  if (document != nullptr) document->MarkPreprocessDone();
}

void QIROPreprocessTorvUtils::preProcessBodiesDefault(Tv_DocumentTag* document) {
  if (document == nullptr) return;
  // Fixed before GetSolids is called, so the list is taken from the document as this step leaves
  // it.
  document->fixEntityTransform();
  replaceSolids(document, manifoldBodies(document->GetSolids()));
}

void QIROPreprocessTorvUtils::preProcessBodiesCompare(Tv_DocumentTag* document) {
  if (document == nullptr) return;
  // The solids list is not rebuilt here, so its entries and their order stay untouched.
  document->fixEntityTransform();
}

void QIROPreprocessTorvUtils::preProcessBodiesMq5(Tv_DocumentTag* document) {
  if (document == nullptr) return;
  document->fixEntityTransform();
  document->RemoveCellularTopology();
  // The scar edges are cleaned after the cellular topology is gone and before the list is read for
  // the replacement.
  removeScarEdges(document);
  replaceSolids(document, manifoldBodies(document->GetSolids()));
}

void QIROPreprocessTorvUtils::preProcessBodiesMq4(Tv_DocumentTag* document) {
  if (document == nullptr) return;
  document->fixEntityTransform();
  document->RemoveCellularTopology();
  Bodies retained;
  for (Tv_BodyTag* body : document->GetSolids()) {
    if (body == nullptr) continue;
    // Free vertices among the solids have nothing to convert and stay as they are.
    if (!is_BODY(entityOf(body))) {
      retained.append(body);
      continue;
    }
    // Slivers are removed twice: at 0.001 from the original faces, then at the wider 0.0015 from
    // the converted ones.
    Tv_PostProcessUtil(body).removeSliverFaces(0.001, false);
    // The converted body may be another one than `body`, so the second sliver removal and the
    // retained list must use the returned pointer.
    Tv_BodyTag* converted = body->bspline(true, true);
    if (converted != nullptr) Tv_PostProcessUtil(converted).removeSliverFaces(0.0015, false);
    if (converted != nullptr) retained.append(converted);
  }
  replaceSolids(document, manifoldBodies(retained));
}

void QIROPreprocessTorvUtils::PreProcessBodiesStep(Tv_DocumentTag* document) {
  if (document == nullptr) return;
  Bodies retained;
  for (int i = 0; i < document->GetNumberOfSolids(); ++i) {
    ENTITY* solid = static_cast<ENTITY*>(document->GetSolidAt(i));
    // Only entities of the exact body type go on. This also makes the cast in resetTransform
    // valid; loose entities are not retained and drop out at the replacement.
    if (solid == nullptr || solid->identity(0) != BODY_TYPE) continue;
    resetTransform(solid);
    Tv_BodyTag* body = asTag<Tv_BodyTag>(solid);
    if (!splitPeriodicsStep(body)) {
      // The failed block left the body as it was: it is exported unsplit rather than lost.
      QIROWarningEvent::Fire(QIROString("Splitting the periodic faces of a body failed; it is exported unsplit."));
    }
    // Reached after a failed split as well, so each body examined keeps its place in the order.
    retained.append(body);
  }
  replaceSolids(document, retained);
}

bool QIROPreprocessTorvUtils::splitPeriodicsStep(Tv_BodyTag* body) {
  VELCStartTaskEvent::Fire(QIROString("PreprocessSTEPStart"), QIROString("PreprocessSTEP"), kTaskLevel);
  if (body == nullptr) return false;
  API_BEGIN
  API_END
  QIROEndTaskEvent::Fire(VELIResult(0), QIROString("PreprocessSTEPEnd"), QIROString("PreprocessSTEP"), kTaskLevel,
                         true);
  return result.ok();
}

void QIROPreprocessTorvUtils::preProcessBodiesVda(Tv_DocumentTag* document) {
  if (document == nullptr) return;
  Bodies retained;
  for (Tv_BodyTag* entry : document->GetSolids()) {
    ENTITY* entity = entityOf(entry);
    if (entity == nullptr || !plisk_supported_entity(entity)) continue;
    // A failed conversion still yields a body, so null here means that a loose entity could not be
    // wrapped.
    if (Tv_BodyTag* converted = plisk_splconvert_entity(entity)) retained.append(converted);
  }
  // The old list is cleared only after all the conversions, which still read the document's
  // entries.
  document->ClearBodies(true);
  for (Tv_BodyTag* body : retained) {
    // The transform is taken away after the conversion, just before the body goes back. The
    // retained entries are bodies and not null, so no test is needed.
    resetTransform(entityOf(body));
    document->appendSolid(body, true);
  }
}

Tv_BodyTag* QIROPreprocessTorvUtils::plisk_splconvert_body(Tv_BodyTag* body) {
  if (body == nullptr) return nullptr;
  // Declared outside the block because it is read after the block has ended.
  Tv_BodyTag* converted = nullptr;
  API_BEGIN
    converted = body->bspline(true, true);
  // After a failure the pointer may refer to a body that was rolled back with the block, so null
  // is returned in its place.
  API_END
  return result.ok() ? converted : nullptr;
}

// A body is converted directly; a face, wire or edge is first wrapped in a body, and a vertex is
// only wrapped. The caller gets null when the entity is null, has another type or cannot be
// wrapped. It may therefore get a converted body, a wrapped point or an unconverted body, and only
// the warning tells the last case apart.
Tv_BodyTag* QIROPreprocessTorvUtils::plisk_splconvert_entity(ENTITY* entity) {
  if (entity == nullptr) return nullptr;
  const int type = entity->identity(0);
  Tv_BodyTag* body = nullptr;
  if (type == BODY_TYPE) {
    body = asTag<Tv_BodyTag>(entity);
  } else if (type == FACE_TYPE || type == WIRE_TYPE || type == EDGE_TYPE) {
    body = wrapInBody(entity);
  } else if (type == VERTEX_TYPE) {
    // A single point: nothing to convert.
    return wrapInBody(entity);
  }
  if (body == nullptr) return nullptr;
  Tv_BodyTag* converted = plisk_splconvert_body(body);
  if (converted != nullptr) return converted;
  // The broken-off block left the body as it was before the conversion: it is exported as it is
  // rather than lost.
  QIROWarningEvent::Fire(QIROString("Converting a body to B-splines failed; it is exported unconverted."));
  return body;
}

bool QIROPreprocessTorvUtils::plisk_supported_entity(ENTITY* entity) {
  return entity != nullptr &&
         (is_BODY(entity) || is_FACE(entity) || is_EDGE(entity) || is_VERTEX(entity) || is_WIRE(entity));
}

void QIROPreprocessTorvUtils::preProcessBodiesIges(Tv_DocumentTag* document) {
  if (document == nullptr) return;
  // The list is taken once and serves both the attribute transfer and the replacement, so the
  // bodies put back are those that received the attributes.
  const Bodies retained = manifoldBodies(document->GetSolids());
  const bool transferHusks = optionSet(Tv_OptionDoc::TransferOldIgesHuskAsAttribs);
  for (Tv_BodyTag* body : retained) {
    // The type is tested before the cast to BODY, because loose entities may be among the solids;
    // they stay in the list without the transfer.
    if (transferHusks && is_BODY(entityOf(body))) {
      QIROTorvBRepAttribTransfer::transferOldIgesHuskAttributesRecursively(asEntity<BODY>(body));
    }
  }
  replaceSolids(document, retained);
}

void QIROPreprocessTorvUtils::preProcessBodiesGeneric(Tv_DocumentTag* document) {
  if (document == nullptr) return;
  document->RemoveCellularTopology();
  unstitchNonManifoldBodies(document);
  // Here the transforms are fixed last, on the solids list that the step before has rebuilt; the
  // default, Mq4 and Mq5 recipes do it first.
  document->fixEntityTransform();
}

void QIROPreprocessTorvUtils::unstitchNonManifoldBodies(Tv_DocumentTag* document) {
  if (document == nullptr) return;
  Bodies retained;
  for (int i = 0; i < document->GetNumberOfSolids(); ++i) {
    ENTITY* solid = static_cast<ENTITY*>(document->GetSolidAt(i));
    if (solid == nullptr || !is_BODY(solid)) continue;
    retained.append(asTag<Tv_BodyTag>(solid));
  }
  replaceSolids(document, retained);
}

void QIROPreprocessTorvUtils::preProcessBodiesIdeas(Tv_DocumentTag* document) {
  if (document == nullptr) return;
  document->RemoveCellularTopology();
  Bodies retained;
  for (Tv_BodyTag* entry : document->GetSolids()) {
    ENTITY* entity = entityOf(entry);
    if (entity == nullptr) continue;
    const int type = entity->identity(0);
    if (type == BODY_TYPE) {
      // Bodies lose their transform and keep their place in the list. Loose entities take the
      // other branch, where the wrapping body stands in for them and is retained as it was made.
      resetTransform(entity);
      retained.append(entry);
    } else if (type == FACE_TYPE || type == WIRE_TYPE || type == EDGE_TYPE || type == VERTEX_TYPE) {
      if (Tv_BodyTag* made = wrapInBody(entity)) retained.append(made);
    }
  }
  replaceSolids(document, manifoldBodies(retained));
}

bool QIROPreprocessTorvUtils::removeScarEdges(Tv_DocumentTag* document) {
  if (document == nullptr || document->GetNumberOfSolids() == 0) return false;
  bool any = false;
  for (int i = 0; i < document->GetNumberOfSolids(); ++i) {
    ENTITY* solid = static_cast<ENTITY*>(document->GetSolidAt(i));
    // Free vertices may sit among the solids; only bodies have faces to clean.
    if (solid == nullptr || !is_BODY(solid)) continue;
    // The call must stand on the left of ||. The other way round, the first body with scars would
    // make `any` true and the remaining bodies would never be cleaned.
    any = removeScarEdges(asTag<Tv_BodyTag>(solid)) || any;
  }
  return any;
}
