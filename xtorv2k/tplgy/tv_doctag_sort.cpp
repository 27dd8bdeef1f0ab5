// Sorting a kernel document into the document tag on the export road.
#include "tplgy/tv_doctag.h"

#include "qirobase/QIROOptionUtils.h"
#include "qirotorvbase/QIROTorvDocument.h"
#include "qirotorvbase/Tv_AttribTransfer.h"
#include "qirotorvbase/Tv_OptionDoc.h"
#include "util/QIROTorvBRepAttribTransfer.h"
#include "util/QIROTorvLayerUtil.h"
#include "util/tv_bodyprocessor.h"
#include "util/tv_assembly.h"
#include "veltorv/BODY.h"
#include "veltorv/VELCOLLECTION.h"
#include "veltorv/VERTEX.h"
#include "veltorv/WCS.h"
#include "veltorv/api_collection.h"
#include "veltorv/api_transf.h"

// Sorts in two steps: the layer helper first splits off layers and layer filters, then each entity
// of the rest goes to the first kind that matches, so the order of the tests decides. Collections
// go straight into the member collections_, while the other kinds return through the caller's
// lists.
void Tv_DocumentTag::SeparateBodiesAndNonBodies(const ENTITY_LIST& all, ENTITY_LIST& others, ENTITY_LIST& layers,
                                                ENTITY_LIST& filters, ENTITY_LIST& workingCoordinateSystems,
                                                ENTITY_LIST& selectionSets) {
  const bool freePoints = QIROOptionUtils::GetBoolValue(Tv_OptionDoc::_exportFreePoints);
  ENTITY_LIST rest;
  QIROTorvLayerUtil::SeperateLayersAndLayerFilters(all, rest, layers, filters);
  for (ENTITY* e = (rest.init(), rest.next()); e != nullptr; e = rest.next()) {
    // Starts false for each entity, because both the answer of isSelectionSet and this flag must
    // be true. An entity with only one of them falls through to the last test and is treated like
    // ordinary geometry.
    bool selection = false;
    if (is_WCS(e)) {
      workingCoordinateSystems.add(e);
    } else if (Tv_AttribTransfer::isVELCollection(e)) {
      collections_.append(static_cast<VELCOLLECTION*>(e));
    } else if (Tv_AttribTransfer::isSelectionSet(e, selection) && selection) {
      selectionSets.add(e);
    } else if (freePoints || !is_VERTEX(e)) {
      // With the option off, a vertex reaches no list at all, so GetBRepEntities makes no body of
      // it and leaves it in the document.
      others.add(e);
    }
  }
}

VELIResult Tv_DocumentTag::GetBRepEntities() {
  ENTITY_LIST all;
  ENTITY_LIST* native = baseDoc_ != nullptr ? baseDoc_->GetNativeEntityList() : nullptr;
  // The sorting works from its own list, so the loops below can remove and append document
  // entities while they run. Without a document or a native list it stays empty, and the result is
  // still 0.
  if (native != nullptr) all = *native;

  ENTITY_LIST remaining, layers, filters, wcs, selectionSets;
  SeparateBodiesAndNonBodies(all, remaining, layers, filters, wcs, selectionSets);
  AddLayers(layers);
  AddLayerFilters(filters);

  // Loose faces, wires, edges, free vertices and points become bodies of their own. Each leaves
  // the document's list only when it went into a body, so that nothing is lost when wrapping
  // fails; the bodies move to the end of the list, after every entity of another kind.
  ENTITY_LIST bodies;
  for (ENTITY* e = (remaining.init(), remaining.next()); e != nullptr; e = remaining.next()) {
    if (is_TV_ASSEMBLY(e)) {
      assemblies_.append(reinterpret_cast<Tv_AssemblyTag*>(e));
      continue;
    }
    if (!Tv_BodyProcessor::IsEntityOfBodyType(e)) continue;
    ENTITY_LIST one;
    // One entity per call ties the answer to its source: an empty result keeps just this entity in
    // the document, and several bodies from one entity still remove it once.
    one.add(e);
    const QIRODynamicArray<Tv_BodyTag*> made = Tv_BodyProcessor::getBodiesFromEntity(one);
    if (made.size() == 0) continue;
    for (Tv_BodyTag* body : made) bodies.add(reinterpret_cast<ENTITY*>(body));
    if (native != nullptr) baseDoc_->RemoveEntity(e);
  }
  const bool convertOldIges = QIROOptionUtils::GetBoolValue(Tv_OptionDoc::TransferOldIgesHuskAsAttribs);
  for (ENTITY* e = (bodies.init(), bodies.next()); e != nullptr; e = bodies.next()) {
    // The attributes are converted before the body is filed in solids_ and handed back to the
    // document.
    if (convertOldIges) QIROTorvBRepAttribTransfer::transferOldIgesHuskAttributesRecursively(static_cast<BODY*>(e));
    solids_.append(reinterpret_cast<Tv_BodyTag*>(e));
    if (baseDoc_ != nullptr) {
      ENTITY_LIST one;
      one.add(e);
      baseDoc_->AppendNativeEntityList(one);
    }
  }
  return 0;
}

void Tv_DocumentTag::FillCache() {
  for (Tv_BodyTag* body : solids_) FillCache(body);
}

void Tv_DocumentTag::fixEntityTransform() {
  for (Tv_BodyTag* body : solids_) {
    if (body != nullptr) api_change_body_trans(reinterpret_cast<BODY*>(body), nullptr);
  }
}

void Tv_DocumentTag::RemoveCellularTopology() {
  ENTITY_LIST bodies;
  for (Tv_BodyTag* body : solids_) {
    // Null entries are left out, and the kernel is called once for all bodies together.
    if (body != nullptr) bodies.add(reinterpret_cast<ENTITY*>(body));
  }
  api_ct_remove(bodies);
}
