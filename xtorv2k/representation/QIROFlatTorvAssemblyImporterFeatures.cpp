// The flat assembly importer's assembly features: the tool bodies of a sub-assembly's cut
// features translated and marked, collected with the bodies of the components they cut into
// cut-tool collections that travel with every placement of the sub-assembly.
#include "qiroassemblyrep/QIROAssemblyExporter.h"
#include "qiroassemblyrep/QIROAssemblyFeatureExporter.h"
#include "qirobase/QIROOptionUtils.h"
#include "qiroovrel/QIROConverter.h"
#include "qiroovrel/QIRORepTypes.h"
#include "qiroovrel/VELIConverter.h"
#include "qiroovrel/VELIDocument.h"
#include "qiroovrel/VELIOptions.h"
#include "qirotorvbase/QIROTorvDocument.h"
#include "qirotorvbase/Tv_AttribTransfer.h"
#include "qirotorvbase/Tv_OptionDoc.h"
#include "qirotorvbase/VELITorvDocument.h"
#include "representation/QIROFlatTorvAssemblyImporter.h"
#include "util/QIROFlatTorvAssemblyAttribTransfer.h"
#include "veltorv/BODY.h"
#include "veltorv/ENTITY.h"
#include "veltorv/VELCOLLECTION.h"
#include "veltorv/VELGROUP.h"
#include "veltorv/VELtransf.h"
#include "veltorv/api_entity.h"
#include "veltorv/api_transf.h"
#include "veltorv/entity_registry.h"

namespace {

bool isGroup(const ENTITY* entity) {
  return entity != nullptr && entity->identity(0) == VELGROUP_TYPE;
}

// Both MakeCutToolCollection and CopyCutToolCollection build their collections here, so a copied
// collection carries the same group type as the one it came from.
VELCOLLECTION* newCutToolCollection() {
  VELCOLLECTION* collection = new VELCOLLECTION();
  Tv_AttribTransfer::setGroupType(collection, Tv_AttribTransfer::QIROTorvGroupCutTool);
  return collection;
}

}  // namespace

// Has to run after the components are placed, because GetFeatureTargets finds the bodies to cut in
// componentEntities. Each valid feature yields one attempt at a collection of its tools and
// targets.
VELIResult QIROFlatTorvAssemblyImporter::ImportAssemblyFeatures(const QIROIdentifier& assembly,
                                                                QIROTorvDocument** document) {
  // An option that was never registered counts as switched on; only an existing option with a
  // false value skips the features, and that is reported as Ok.
  if (Tv_OptionDoc::_translateAssemblyFeatures != nullptr &&
      !QIROOptionUtils::GetBoolValue(Tv_OptionDoc::_translateAssemblyFeatures)) {
    return QIROResult::Ok;
  }
  if (!assembly.IsValid() || sourceExporter == nullptr) return QIROResult::InvalidArgument;
  // featureExporter is a member that TranslateFeatureTools and GetFeatureTargets read, so it is
  // cleared and fetched again before the loop. A source that offers no feature exporter simply has
  // nothing to import.
  featureExporter = nullptr;
  sourceExporter->GetFeatureExporter(featureExporter);
  if (featureExporter == nullptr) return QIROResult::Ok;
  int n = 0;
  featureExporter->GetNumberOfFeatures(assembly, n);
  for (int i = 0; i < n; ++i) {
    QIROIdentifier feature;
    featureExporter->GetFeatureAt(assembly, i, feature);
    if (!feature.IsValid()) continue;
    // Fresh lists for every feature keep the bodies of one cut out of the next. If the tools
    // cannot be translated, the list stays empty and the targets alone can still form a
    // collection.
    ENTITY_LIST tools;
    ENTITY_LIST targets;
    TranslateFeatureTools(feature, tools);
    GetFeatureTargets(feature, targets);
    MakeCutToolCollection(tools, targets, document);
  }
  return QIROResult::Ok;
}

// Loads the tools of one feature into an empty definition document of their own and converts that
// document as if it were a part. The converter context and the document exist for this call only
// and are given back before the entities are handed out.
VELIResult QIROFlatTorvAssemblyImporter::TranslateFeatureTools(const QIROIdentifier& feature,
                                                               ENTITY_LIST& tools) {
  if (!feature.IsValid() || featureExporter == nullptr || sourceExporter == nullptr) {
    return QIROResult::InvalidArgument;
  }
  QIROConverter* converter = nullptr;
  CreateDefinitionContext(&converter);
  QIRODocumentHandle featureDocument;
  VELIResult result = sourceExporter->CreateDefinitionEmptyDocument(feature, converter,
                                                                    featureDocument);
  // The context already exists here, so this early exit must release it too. An Ok result with an
  // invalid document is turned into NotFound, so that the caller never sees success without a
  // document.
  if (result != QIROResult::Ok || !featureDocument.IsValid()) {
    ReleaseDefinitionContext(converter);
    return result != QIROResult::Ok ? result : VELIResult(QIROResult::NotFound);
  }
  featureExporter->LoadFeatureTools(feature, featureDocument);

  QIRORepTypes types;
  result = GetPartRepresentations(*featureDocument.Get(), types);
  // The representations go into the outer converter before the nested one is built on top of it;
  // the extra option is appended to the nested converter alone.
  converter->SetRepresentations(types);
  VELIConverter nested(converter);
  VELIOptions options;
  options.Add(VELIOptionName("CheckAndFixReverseBody"), VELIValue(true));
  nested.AppendOptions(options);

  VELITorvDocument target;
  UpdateUnitOf(&target);
  VELIDocument source(featureDocument);
  nested.Convert(source, target);
  // Both wrappers give up their documents before the clean-up: the source document is released
  // through the exporter below, and the converted one lives on in toolsDocument.
  QIRODocumentHandle detached;
  source.DetachDocument(detached);
  QIRODocumentHandle toolsDocument;
  target.DetachDocument(toolsDocument);

  ReleaseDefinitionContext(converter);
  sourceExporter->ReleaseDefinitionDocument(featureDocument);

  if (QIROTorvDocument* kernel = dynamic_cast<QIROTorvDocument*>(toolsDocument.Get())) {
    tools = *kernel->GetNativeEntityList();
  }
  return result;
}

// Collects the live bodies that were placed for the components this feature cuts. A component
// without an entry in componentEntities is passed over and is no error, so the list may end up
// empty.
VELIResult QIROFlatTorvAssemblyImporter::GetFeatureTargets(const QIROIdentifier& feature,
                                                           ENTITY_LIST& targets) {
  if (!feature.IsValid() || featureExporter == nullptr) return QIROResult::InvalidArgument;
  int n = 0;
  featureExporter->GetNumberOfFeatureTargets(feature, n);
  for (int i = 0; i < n; ++i) {
    QIROIdentifier component;
    featureExporter->GetFeatureTargetAt(feature, i, component);
    ENTITY_LIST* placed = nullptr;
    if (!component.IsValid() || !componentEntities.find(component, placed) || placed == nullptr) {
      continue;
    }
    for (ENTITY* e = (placed->init(), placed->next()); e != nullptr; e = placed->next()) {
      if (is_live_entity(e) && is_BODY(e)) targets.add(e);
    }
  }
  return QIROResult::Ok;
}

VELIResult QIROFlatTorvAssemblyImporter::MakeCutToolCollection(ENTITY_LIST& tools,
                                                               ENTITY_LIST& targets,
                                                               QIROTorvDocument** document) {
  // One filled list is enough: a feature with targets but no translated tools still gets a
  // collection, and only a feature with neither is refused.
  if (tools.iteration_count() == 0 && targets.iteration_count() == 0) return QIROResult::Failure;
  for (ENTITY* e = (tools.init(), tools.next()); e != nullptr; e = tools.next()) {
    // Tools and targets end up in one member list, and this mark is all that CopyCutToolCollection
    // has to tell them apart. A tool left unmarked would be treated there as a target and would
    // not move with the placement.
    if (is_live_entity(e) && is_BODY(e)) QIROFlatTorvAssemblyAttribTransfer::SetAssemblyCutToolAttrib(e);
  }
  if (document != nullptr && *document != nullptr) {
    VELCOLLECTION* collection = newCutToolCollection();
    ENTITY_LIST holder;
    holder.add(collection);
    (*document)->AppendNativeEntityList(holder);
    // The members are kept beside the collection in featureCollections, with the collection
    // pointer as key, tools first and targets after them. The list is on the heap because it must
    // outlive this call.
    ENTITY_LIST* members = new ENTITY_LIST(tools);
    members->add(targets, false);
    featureCollections.insert(collection, members);
  }
  return QIROResult::Ok;
}

// Carries a cut-tool collection along with one placement. With copy set, the tools are duplicated
// and the targets are replaced by their placed copies; without it, the tools are moved in place
// and the same collection comes back in out.
VELIResult QIROFlatTorvAssemblyImporter::CopyCutToolCollection(
    VELCOLLECTION* collection, const QIROHashMap<ENTITY*, ENTITY*>& copies, const VELtransf& T,
    const bool& copy, const QIROString& name, ENTITY*& out) {
  if (collection == nullptr) return QIROResult::Failure;
  out = collection;
  ENTITY_LIST* members = nullptr;
  featureCollections.find(collection, members);
  // A collection that is not registered in featureCollections is handed back unchanged through
  // out, and the call still succeeds.
  if (members == nullptr) return QIROResult::Ok;

  VELCOLLECTION* copied = nullptr;
  ENTITY_LIST* copiedMembers = nullptr;
  if (copy && members->iteration_count() > 0) {
    copied = newCutToolCollection();
    copiedMembers = new ENTITY_LIST();
    // The copy is registered under its own key, so it can be found and copied again when the
    // assembly around it is placed in turn.
    featureCollections.insert(copied, copiedMembers);
  }
  // The list may grow while it is walked when a collection is copied into itself; walk a copy.
  const ENTITY_LIST walked = *members;
  for (ENTITY* m = (walked.init(), walked.next()); m != nullptr; m = walked.next()) {
    if (!is_live_entity(m)) continue;
    if (is_BODY(m) && QIROFlatTorvAssemblyAttribTransfer::IsAssemblyCutTool(m)) {
      ENTITY* tool = m;
      if (copy) {
        tool = nullptr;
        api_copy_entity(m, tool);
        if (tool == nullptr) continue;
        copiedMembers->add(tool);
      }
      api_apply_transf(tool, T);
      api_change_body_trans(static_cast<BODY*>(tool), nullptr, false);
      QIROFlatTorvAssemblyAttribTransfer::SetInstanceName(tool, name, true);
    } else if (is_BODY(m)) {
      ENTITY* counterpart = m;
      // Only bodies that PlaceInstance has already handled are in the map. A target that is
      // absent, or whose copy failed and was recorded as null, falls back to the original body.
      copies.find(m, counterpart);
      if (counterpart == nullptr) counterpart = m;
      if (copy) copiedMembers->add(counterpart);
    } else if (isGroup(m) && copy) {
      ENTITY* group = nullptr;
      api_copy_entity(m, group);
      if (group != nullptr) copiedMembers->add(group);
    }
  }
  if (copied != nullptr) out = copied;
  return QIROResult::Ok;
}
