/*
 * Carries document features from a source exporter into the target kernel document: coordinate
 * systems, selection sets, layers and layer filters, associative groups and notes. Import first
 * gathers the selection sets and layers the target already holds, so that they can be reused, then
 * runs one step per kind of feature. Members are found through the source document's linker, so
 * bodies have to be translated and linked before Import runs. The steps keep what they make in
 * member lists; PostProcess, called after Import, hands these to the target document and fills the
 * summary.
 */
#include "representation/QIROTorvDocFeatureImporter.h"

#include <new>
#include <vector>

#include "qirobase/QIROMorph3D.h"
#include "qirobase/QIROOptionUtils.h"
#include "qirobase/QIROPoint3D.h"
#include "qirobase/QIROString.h"
#include "qiroovrel/QIROConverter.h"
#include "qiroovrel/QIRODefaultImporterSummary.h"
#include "qiroovrel/QIRODocumentFeatureExporter.h"
#include "qiroovrel/QIROEndTranslateEntityEvent.h"
#include "qiroovrel/QIROIdentifier.h"
#include "qiroovrel/QIROIdentifiers.h"
#include "qiroovrel/QIRORepLinker.h"
#include "qirotorvbase/QIROTorvDocument.h"
#include "qirotorvbase/QIROTorvEntityUtils.h"
#include "qirotorvbase/Tv_AttribTransfer.h"
#include "qirotorvbase/Tv_OptionDoc.h"
#include "representation/QIROTorvAttributeExporter.h"
#include "tplgy/QIROTvWCS.h"
#include "tplgy/tv_tagwalk.h"
#include "util/QIROTorvLayerFilterImporter.h"
#include "util/QIROTorvLayerIndex.h"
#include "util/tv_morph.h"
#include "util/tv_newgroup.h"
#include "veltorv/ATTRIB_GEN_NAME.h"
#include "veltorv/VELCOLLECTION.h"
#include "veltorv/VELGROUP.h"
#include "veltorv/WCS.h"
#include "veltorv/api_block.h"
#include "veltorv/api_collection.h"
#include "veltorv/api_entity.h"
#include "veltorv/api_named_attrib.h"
#include "veltorv/entity_registry.h"

namespace {

// Marks a group whose members are the bodies that one source body was split into. The text has to
// equal the name under which the marker is attached, or split bodies are no longer recognised in
// ImportSelectionSets.
constexpr const char* kSeparatedBodies = "ATTRIB_XTORV_SEPARATED_BODIES";
constexpr int kSaveWithMembers = 1;

using Role = Tv_AttribTransfer::QIROTorvGroupType;

bool optionOn(const QIROOption* option) {
  return QIROOptionUtils::GetBoolValue(option);
}

// The identifiers the importer builds: no representation, no cast.
QIROIdentifier bareIdentifier(void* native, int type, const char* typeName) {
  return QIROIdentifier(native, type, nullptr, QIROString(typeName), QIROIdentifierCastHandle());
}

QIROIdentifier wcsIdentifier(void* native) {
  return bareIdentifier(native, QIRODocumentFeatureExporter::QIRODocumentFeatureTypeWorkingCoordinateSystem,
                        "WCS");
}

// The live kernel entity the linker links to the source identifier first, or null.
ENTITY* linkedEntity(const QIRORepLinker* linker, const QIROIdentifier& source, VELIResult* result = nullptr) {
  // Without a linker the caller's result is left untouched; otherwise it receives the lookup
  // status, even when the lookup succeeds but the target list is empty or its first entry is no
  // longer live.
  if (linker == nullptr) return nullptr;
  QIROIdentifiers targets;
  const VELIResult found = linker->lookup(source, targets);
  if (result != nullptr) *result = found;
  if (found != QIROResult::Ok || targets.isEmpty()) return nullptr;
  return QIROTorvEntityUtils::GetEntity(targets[0].GetNativePointer(), nullptr);
}

// Null stands both for a missing document and for a failed query. Selection sets are then still
// made, only without members, while associative groups are not made at all.
QIRORepLinker* linkerOf(QIRODocument* document) {
  QIRORepLinker* linker = nullptr;
  if (document == nullptr || document->GetRepLinker(linker, false) != QIROResult::Ok) return nullptr;
  return linker;
}

// The entities of a kernel document, or none.
ENTITY_LIST documentEntities(const QIRODocument* document) {
  ENTITY_LIST entities;
  void* data = nullptr;
  QIROString typeText;
  if (document != nullptr && document->GetNativeEntityList(data, typeText) == QIROResult::Ok &&
      data != nullptr) {
    // Copied by value, so a caller walks its own list and not the one the document holds.
    entities = *static_cast<const ENTITY_LIST*>(data);
  }
  return entities;
}

template <class T>
void appendAll(ENTITY_LIST& list, const QIRODynamicArray<T*>& entities) {
  for (T* entity : entities) list.add(entity);
}

// Drops the entries that a rolled-back block took with it.
template <class T>
void dropDead(QIRODynamicArray<T*>& entities) {
  // Runs from the end because removeAt shifts the later entries down. With A live and B and C
  // dead, C goes at index 2, B at index 1, and A is still checked at index 0; a forward walk would
  // step over C after removing B.
  for (int i = entities.size() - 1; i >= 0; --i) {
    if (!is_live_entity(entities[i])) entities.removeAt(i);
  }
}

}  // namespace

QIROTorvDocFeatureImporter::QIROTorvDocFeatureImporter(QIRODocument* document)
    : QIRODocumentFeatureImporter(document) {}

// Empties the split-body groups that ImportSelectionSets noted. This waits until the importer goes
// because a later selection set may name the same source body and needs the intact group to find
// its parts. The bodies themselves are not deleted here, only taken out of the group.
QIROTorvDocFeatureImporter::~QIROTorvDocFeatureImporter() {
  for (ENTITY* g = (separatedBodyGroups_.init(), separatedBodyGroups_.next()); g != nullptr;
       g = separatedBodyGroups_.next()) {
    // The group may have been deleted since it was noted, so it is checked before its members are
    // read.
    if (!is_live_entity(g)) continue;
    VELGROUP* group = static_cast<VELGROUP*>(g);
    // A copy: the member list shrinks with every removal (and the group may go with the last).
    const ENTITY_LIST members = group->member_list();
    for (ENTITY* m = (members.init(), members.next()); m != nullptr && is_live_entity(group); m = members.next()) {
      api_ct_remove_from_group(m, group);
    }
  }
}

// Takes no option from the source; it only refuses a null one.
VELIResult QIROTorvDocFeatureImporter::SetExporterOptions(QIROExportRepresentation* source) {
  return source != nullptr ? QIROResult::Ok : QIROResult::Failure;
}

// Has to run before any import step: it creates the layer index and the layer filter importer and
// fills selectionSets_ with the sets FindSelectionSet searches. Both objects are allocated without
// throwing and may stay null, which is why their users test them. The set list is not emptied
// first, so a second run would list the same sets again.
void QIROTorvDocFeatureImporter::CollectTargetGroups() {
  layerFilterImporter_.reset(new (std::nothrow) QIROTorvLayerFilterImporter());
  layerIndex_.reset(new (std::nothrow) QIROTorvLayerIndex());
  QIRODynamicArray<VELGROUP*> layers;
  const ENTITY_LIST entities = documentEntities(GetDocument());
  for (ENTITY* e = (entities.init(), entities.next()); e != nullptr; e = entities.next()) {
    // Compares the most derived type, so an entity of a class derived from VELGROUP is passed over
    // too.
    if (!is_live_entity(e) || e->identity(0) != VELGROUP_TYPE) continue;
    VELGROUP* group = static_cast<VELGROUP*>(e);
    bool flag = false;
    // The return value tells whether the role could be read, the flag whether the group has it;
    // both must hold. The flag is cleared before the next question so that an answer for one role
    // cannot leak into the other. A group with both roles enters both lists.
    if (Tv_AttribTransfer::isSelectionSet(group, flag) && flag) selectionSets_.append(group);
    flag = false;
    if (Tv_AttribTransfer::isLayer(group, flag) && flag) layers.append(group);
  }
  if (layerIndex_) layerIndex_->setLayers(layers);
}

VELIResult QIROTorvDocFeatureImporter::Import(QIROExportRepresentation* representation) {
  CollectTargetGroups();
  QIRODocumentFeatureExporter* source = dynamic_cast<QIRODocumentFeatureExporter*>(representation);
  if (source == nullptr) return QIROResult::InvalidArgument;

  QIROAttributeExporter* attributes = nullptr;
  if (source->GetAttributeExporter(attributes) != QIROResult::Ok) attributes = nullptr;
  // Stays NothingToDo until some kind of feature reports a count other than zero. For coordinate
  // systems, selection sets and associative groups this is the number the source offers, not the
  // number made, so a source whose three sets all fail to convert still gives Ok.
  VELIResult result = QIROResult::NothingToDo;
  bool anything = false;

  int count = 0;
  ImportWorkingCoordinateSystems(source, attributes, count);
  anything |= count != 0;

  QIRODocument* sourceDocument = source->GetDocument();
  if (optionOn(Tv_OptionDoc::TransferSelectionSets)) {
    // Reset before each query, because a query that fails may write nothing and the count of the
    // previous kind would then be taken for this one.
    count = 0;
    source->GetNumberOfSelectionSets(count);
    anything |= count != 0;
    ImportSelectionSets(source, attributes, sourceDocument);
  }
  if (optionOn(Tv_OptionDoc::TransferLayer) && layerFilterImporter_) {
    // Filters come first, then the layers are added to them. Coordinate systems were imported
    // earlier and may already have put layers into the shared index, so those layers are present
    // at this point.
    layerFilterImporter_->importLayerFilters(source, attributes, layerIndex_.get());
    layerFilterImporter_->addAllLayersToFilter(layerIndex_.get());
    count = 0;
    layerFilterImporter_->getNumberOfLayerFilters(count);
    anything |= count != 0;
  }
  if (!optionOn(Tv_OptionDoc::TranslateGroupAsAssemblies)) {
    count = 0;
    source->GetNumberOfGroups(count);
    anything |= count != 0;
    ImportAssociativeGroups(source, sourceDocument);
  }
  if (anything) result = QIROResult::Ok;
  // Notes run after the result is settled and do not change it: a source with notes alone gives
  // NothingToDo although its notes are made.
  if (optionOn(Tv_OptionDoc::TransferAttribute)) ImportNotes(source);
  return result;
}

// Makes a kernel coordinate system for each readable source one, inside one kernel block. The
// count handed back is the number the source offers, including systems that were skipped, and the
// return value follows it.
VELIResult QIROTorvDocFeatureImporter::ImportWorkingCoordinateSystems(QIRODocumentFeatureExporter* source,
                                                                      QIROAttributeExporter* attributes,
                                                                      int& count) {
  count = 0;
  if (source == nullptr) return QIROResult::Failure;
  const bool transferLayer = optionOn(Tv_OptionDoc::TransferLayer);
  int n = 0;
  API_BEGIN
    source->GetNumberOfWorkingCoordinateSystems(n);
    // Without a known scale factor the units agree: a factor of 0 would put every system at the
    // origin.
    double scale = 1.0;
    QIROConverter* context = source->GetTranslationContext();
    // The factor is set again on failure, since the failed call may have changed it.
    if (context == nullptr || context->GetUnitScaleFactor(scale) != QIROResult::Ok) scale = 1.0;
    for (int i = 0; i < n; ++i) {
      void* handle = nullptr;
      QIROMorph3D morph;
      if (source->GetWorkingCoordinateSystemAt(i, handle) != QIROResult::Ok ||
          source->GetMorphFromWorkingCoordinateSystem(handle, morph) != QIROResult::Ok) {
        continue;
      }
      QIROPoint3D origin = morph.translation();
      // Only the origin is scaled; the axes are taken from the affine part and the placement
      // itself gets scale 1. With a factor of 25.4 an origin at (1, 2, 0) moves to (25.4, 50.8, 0)
      // and the axes keep their length.
      origin.Transform(QIROMorph3D(scale), false);
      const QIROMorph3D placement(morph.affine(), origin, 1.0);
      WCS* made = new WCS(static_cast<VELtransf>(Tv_Morph(placement)));
      if (made == nullptr) continue;
      const QIROIdentifier sourceId = wcsIdentifier(handle);
      QIROEndTranslateEntityEvent::Fire(QIROResult::Ok, sourceId, wcsIdentifier(made));

      bool active = false;
      if (source->GetStateFromWorkingCoordinateSystem(handle, active) == QIROResult::Ok) {
        xtorv2k::detail::asTag<QIROTvWCS>(made)->SetActiveState(active);
      }
      if (attributes != nullptr) {
        Tv_AttribTransfer::transferAttributes(made, sourceId, attributes, transferLayer);
        // The layer is looked up under the source identifier, while the new entity is what joins
        // it. The index is already filled with the target's layers from CollectTargetGroups.
        if (transferLayer && layerIndex_) layerIndex_->addEntityToLayer(made, sourceId, attributes, -1);
      }
      workingCoordinateSystems_.append(made);
    }
  API_END
  // A block that failed took its systems back with it.
  if (!result.ok()) dropDead(workingCoordinateSystems_);
  count = n;
  return n > 0 ? QIROResult::Ok : QIROResult::NothingToDo;
}

// Returns the first set in the list whose name equals the given one, or null. The list holds the
// target's earlier sets and those made in this import, so source sets of one name can share a
// target set.
VELGROUP* QIROTorvDocFeatureImporter::FindSelectionSet(const QIROString& name) const {
  // The connector's own reading of names, whatever the source's attribute exporter is.
  QIROTorvAttributeExporter reader(nullptr);
  for (VELGROUP* set : selectionSets_) {
    QIROString setName;
    const QIROIdentifier id = bareIdentifier(QIROTorvEntityUtils::GetIdentifier(set), 0, "VELGROUP");
    if (id.IsValid() && reader.GetName(id, setName) == QIROResult::Ok && setName.equals(name)) return set;
  }
  return nullptr;
}

// For each source set, finds or makes the target set of that name and adds the entities linked to
// its members. The status returned is that of the latest query only, and Import does not use it.
VELIResult QIROTorvDocFeatureImporter::ImportSelectionSets(QIRODocumentFeatureExporter* source,
                                                           QIROAttributeExporter* attributes,
                                                           QIRODocument* sourceDocument) {
  if (source == nullptr || attributes == nullptr) return QIROResult::Failure;
  const QIRORepLinker* linker = linkerOf(sourceDocument);
  VELIResult last = QIROResult::Ok;
  int n = 0;
  last = source->GetNumberOfSelectionSets(n);
  for (int i = 0; i < n; ++i) {
    void* handle = nullptr;
    last = source->GetIthSelectionSet(i, handle);
    if (last != QIROResult::Ok) continue;
    QIROString name;
    last = attributes->GetName(bareIdentifier(handle, 0, "selection_set"), name);
    bool current = false;
    last = source->GetSelectionSetState(handle, current);

    VELGROUP* set = FindSelectionSet(name);
    if (set == nullptr) {
      set = newRoleGroup(Role::QIROTorvGroupSelectionSet);
      if (set == nullptr) continue;
      // Listed at once, so that PostProcess hands it to the document and later source sets can
      // find it by name.
      selectionSets_.append(set);
    }

    int members = 0;
    last = source->GetNoEntitiesForSelectionSet(handle, members);
    for (int j = 0; j < members; ++j) {
      void* member = nullptr;
      last = source->GetIthEntityFromSelectionSet(handle, j, member);
      // The pointer is tested and not the status, because a source may answer 0 without writing a
      // member. It is therefore cleared on each pass, or the previous member would be taken again.
      if (member == nullptr) continue;
      const QIROIdentifier memberId =
          bareIdentifier(member, QIRODocumentFeatureExporter::QIRODocumentFeatureTypeSelectionSet, "VELGROUP");
      ENTITY* target = linkedEntity(linker, memberId, &last);
      if (target == nullptr) continue;
      // A body the B-rep import split joins as its split bodies, not as their group.
      bool split = false;
      ENTITY_LIST holders;
      // Asks for the groups that hold the linked body. If it is P1 in a marked group of P1, P2 and
      // P3, all three join the set; P1 comes in as one of the parts, so it needs no separate add.
      // Groups without the marker are ignored.
      api_ct_return_groups(target, holders);
      for (ENTITY* g = (holders.init(), holders.next()); g != nullptr; g = holders.next()) {
        ATTRIB_GEN_NAME* marker = nullptr;
        if (!api_find_named_attribute(g, kSeparatedBodies, marker).ok() || marker == nullptr) continue;
        split = true;
        separatedBodyGroups_.add(g);
        const ENTITY_LIST parts = static_cast<VELGROUP*>(g)->member_list();
        for (ENTITY* p = (parts.init(), parts.next()); p != nullptr; p = parts.next()) api_ct_add_to_group(p, set);
      }
      if (!split) api_ct_add_to_group(target, set);
    }
    Tv_AttribTransfer::setGroupType(set, Role::QIROTorvGroupSelectionSet);
    Tv_AttribTransfer::setLabel(set, name);
    // Only switches the mark on: a source set that is not current leaves a reused target set as it
    // was.
    if (current) Tv_AttribTransfer::setCurrent(set, true);
  }
  return last;
}

VELIResult QIROTorvDocFeatureImporter::ImportAssociativeGroups(QIRODocumentFeatureExporter* source,
                                                               QIRODocument* sourceDocument) {
  if (source == nullptr) return QIROResult::Failure;
  QIRORepLinker* linker = linkerOf(sourceDocument);
  // Members can be found only through the linker, so without one there is nothing to build.
  if (linker == nullptr) return QIROResult::NothingToDo;
  int n = 0;
  VELIResult result = source->GetNumberOfGroups(n);
  // A source may report failure merely for having no groups. With n at 0 that becomes NothingToDo,
  // while a failure that comes with n at 3 is passed on.
  if (result.isFailure() || n < 1) return n == 0 ? VELIResult(QIROResult::NothingToDo) : result;
  for (int i = 0; i < n; ++i) {
    QIROIdentifier group;
    const VELIResult query = source->GetIthGroup(i, group);
    result &= query;
    // A group the source cannot hand out is left out; the others are still made.
    if (query.isFailure() || !group.IsValid()) continue;
    // A new path for each top-level group: it guards against cycles within one descent and does
    // not remember groups built earlier.
    std::unordered_set<const void*> path;
    if (VELCOLLECTION* made = CreateAssociativeGroup(source, linker, group, result, path)) {
      associativeGroups_.append(made);
    }
  }
  return result;
}

// Builds a collection from the bottom up: nested groups first, by recursion, then the collection
// around them. Returns null when no member could be resolved, so no empty collection is made.
// Statuses from all levels are merged into result, which tells the caller about skipped members
// even when a collection is returned.
VELCOLLECTION* QIROTorvDocFeatureImporter::CreateAssociativeGroup(QIRODocumentFeatureExporter* source,
                                                                  QIRORepLinker* linker,
                                                                  const QIROIdentifier& group,
                                                                  VELIResult& result,
                                                                  std::unordered_set<const void*>& path) {
  int n = 0;
  const VELIResult counted = source->GetNoEntitiesInGroup(group, n);
  result &= counted;
  // The path holds the groups now being built, by native pointer. If A holds B and B holds A, the
  // inner A is refused and B is built from its other members; if it has none, B is left out of A
  // as well. The insert comes last, so a group refused for its count never enters the path.
  if (counted.isFailure() || n < 1 || !path.insert(group.GetNativePointer()).second) return nullptr;

  std::vector<ENTITY*> members;
  std::vector<VELCOLLECTION*> nested;
  for (int i = 0; i < n; ++i) {
    QIROIdentifier member;
    const VELIResult query = source->GetIthEntityFromGroup(group, i, member);
    result &= query;
    // A member that cannot be read or has no linked entity is left out, not the ones after it.
    if (query.isFailure() || !member.IsValid()) continue;
    if (source->IsGroup(member)) {
      if (VELCOLLECTION* inner = CreateAssociativeGroup(source, linker, member, result, path)) {
        nested.push_back(inner);
        members.push_back(inner);
      }
      continue;
    }
    if (ENTITY* target = linkedEntity(linker, member)) members.push_back(target);
  }
  // Taken off once its members are read, so that the same group may appear again under another
  // parent; only a group inside itself is refused.
  path.erase(group.GetNativePointer());
  if (members.empty()) return nullptr;

  VELCOLLECTION* collection = newCollection(kSaveWithMembers);
  if (collection == nullptr) {
    // Nested collections belong to no one without their parent.
    for (VELCOLLECTION* inner : nested) {
      ENTITY_LIST gone;
      gone.add(inner);
      api_del_entity_list(gone);
    }
    return nullptr;
  }
  for (ENTITY* member : members) api_add_to_collection(member, collection);
  return collection;
}

// A note becomes a collection that holds one collection per parameter, each with its name, value
// and value type. A note without a usable parameter is dropped.
VELIResult QIROTorvDocFeatureImporter::ImportNotes(QIRODocumentFeatureExporter* source) {
  if (source == nullptr) return QIROResult::Failure;
  int n = 0;
  source->GetNumberOfNotes(n);
  if (n == 0) return QIROResult::NothingToDo;
  for (int i = 0; i < n; ++i) {
    QIROIdentifier note;
    if (source->GetIthNote(i, note) != QIROResult::Ok || note.GetNativePointer() == nullptr) continue;
    std::vector<VELCOLLECTION*> parameters;
    int count = 0;
    source->GetNumberOfParametersInNote(note, count);
    for (int j = 0; j < count; ++j) {
      QIROIdentifier parameter;
      if (source->GetIthParameterFromNote(note, j, parameter) != QIROResult::Ok ||
          parameter.GetNativePointer() == nullptr) {
        continue;
      }
      QIROString name;
      QIROString value;
      int valueType = 0;
      if (source->GetParameterInfo(parameter, name, value, valueType) != QIROResult::Ok) continue;
      VELCOLLECTION* made = newCollection(0);
      if (made == nullptr) continue;
      Tv_AttribTransfer::setLabel(made, name);
      Tv_AttribTransfer::SetValue(made, value);
      Tv_AttribTransfer::SetValueType(made, valueType);
      parameters.push_back(made);
    }
    if (parameters.empty()) continue;
    VELCOLLECTION* made = newCollection(0);
    if (made == nullptr) continue;
    for (VELCOLLECTION* parameter : parameters) api_add_to_collection(parameter, made);
    QIROString noteName;
    source->GetNameOfNote(note, noteName);
    Tv_AttribTransfer::setLabel(made, noteName);
    Tv_AttribTransfer::setGroupType(made, Role::QIROTorvGroupNote);
    // Only the outer collection is listed; its parameters are reached as its members.
    noteGroups_.append(made);
  }
  return QIROResult::Ok;
}

// Call after Import. Until then the new entities are known only to the importer's lists and not to
// the document's entity list. The lists also contain the selection sets and layers found in the
// target beforehand.
VELIResult QIROTorvDocFeatureImporter::PostProcess() {
  ENTITY_LIST made;
  appendAll(made, workingCoordinateSystems_);
  appendAll(made, selectionSets_);
  if (layerFilterImporter_) {
    int filters = 0;
    layerFilterImporter_->getNumberOfLayerFilters(filters);
    for (int i = 0; i < filters; ++i) {
      VELGROUP* filter = nullptr;
      layerFilterImporter_->getLayerFilterAt(i, filter);
      made.add(filter);
    }
    appendAll(made, layerFilterImporter_->getLayers());
  }
  if (layerIndex_) appendAll(made, layerIndex_->getLayers());
  appendAll(made, associativeGroups_);
  appendAll(made, noteGroups_);
  if (QIROTorvDocument* document = dynamic_cast<QIROTorvDocument*>(GetDocument())) {
    document->AppendNativeEntityList(made);
  }

  QIRODefaultImporterSummary* summary = nullptr;
  if (GetSummary(summary) != QIROResult::Ok || summary == nullptr) {
    // Makes the summary on first need and then asks again, as it may still be missing afterwards.
    InitializeQIROImporterSummary();
    GetSummary(summary);
  }
  if (summary != nullptr) {
    int filters = 0;
    if (layerFilterImporter_) layerFilterImporter_->getNumberOfLayerFilters(filters);
    // Counts reused sets along with new ones: a target with two sets that receives one of the same
    // name and one new set reports three.
    summary->AddItem(QIROString("Selection Sets"), selectionSets_.size());
    summary->AddItem(QIROString("Layer Filters"), filters);
    summary->AddItem(QIROString("Working Coordinate Systems"), workingCoordinateSystems_.size());
    summary->AddItem(QIROString("Associative Groups"), associativeGroups_.size());
  }
  return QIROResult::Ok;
}

VELIResult QIROCreateTorvDocFeatureImporter(QIRODocument* document, QIRODocumentFeatureImporter** out) {
  if (out == nullptr) return QIROResult::Failure;
  *out = new (std::nothrow) QIROTorvDocFeatureImporter(document);
  return *out != nullptr ? QIROResult::Ok : QIROResult::Failure;
}
