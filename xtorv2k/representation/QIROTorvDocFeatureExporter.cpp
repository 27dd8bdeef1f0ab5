/*
 * Sorts a document's live entities into working coordinate systems, selection sets, layer filters
 * and associative groups, and answers the exchange framework's questions about them. DoPreProcess
 * has to run first: it fills the arrays that the count and index queries read and passes the layer
 * map to the attribute exporter. Index queries hand out handles or identifiers, and later queries
 * turn these back into entities to read their attributes or members. Many queries on selection
 * sets and layer filters return Ok and leave the output untouched if the handle leads nowhere, so
 * callers should set it beforehand.
 */
#include "representation/QIROTorvDocFeatureExporter.h"

#include <new>

#include "qirobase/QIROHashMap.h"
#include "qirobase/QIROMorph3D.h"
#include "qirobase/QIROString.h"
#include "qiroovrel/QIRODocument.h"
#include "qiroovrel/QIROIdentifier.h"
#include "qiroovrel/QIROIdentifierCastHandle.h"
#include "qirotorvbase/QIROTorvEntityUtils.h"
#include "qirotorvbase/QIROTorvIdentifierCast.h"
#include "qirotorvbase/Tv_AttribTransfer.h"
#include "representation/QIROTorvAttributeExporter.h"
#include "tplgy/QIROTvWCS.h"
#include "tplgy/tv_tagwalk.h"
#include "veltorv/ENTITY_LIST.h"
#include "veltorv/VELCOLLECTION.h"
#include "veltorv/VELGROUP.h"
#include "veltorv/WCS.h"
#include "veltorv/entity_registry.h"

namespace {

// The entity a feature handle names, or null.
ENTITY* entityOf(const void* handle) {
  return QIROTorvEntityUtils::GetEntity(handle, nullptr);
}

// The collection (plain or group) a feature handle or identifier names, or null.
const VELCOLLECTION* collectionOf(const void* native) {
  const ENTITY* entity = entityOf(native);
  return entity != nullptr && is_VELCOLLECTION(entity) ? static_cast<const VELCOLLECTION*>(entity)
                                                       : nullptr;
}

// The member reached by i + 1 steps of the member list's forward walk, or null (also for a null
// collection or a negative i).
ENTITY* walkedMember(const VELCOLLECTION* collection, int i) {
  if (collection == nullptr || i < 0) return nullptr;
  const ENTITY_LIST& members = collection->member_list();
  int cursor = 0;
  ENTITY* found = nullptr;
  // For i = 2 the walk takes three steps; in a list of two members the third step gives null,
  // which is also the result.
  for (int step = 0; step <= i; ++step) {
    found = members.next_from(cursor);
    if (found == nullptr) break;
  }
  return found;
}

// The type is checked before the tag view is made, so a handle of another entity kind gives null
// and the callers report Failure.
const QIROTvWCS* wcsViewOf(const void* handle) {
  ENTITY* entity = entityOf(handle);
  if (entity == nullptr || !is_WCS(entity)) return nullptr;
  return xtorv2k::detail::asTag<QIROTvWCS>(entity);
}

// The test's return value and the flag it writes are separate answers; the role counts only if
// both are true.
bool hasRole(bool (*test)(const ENTITY*, bool&), const ENTITY* entity) {
  bool flag = false;
  return test(entity, flag) && flag;
}

// Entry i of an array as a feature handle: 0, or 0x100000b with nothing written for an index
// outside the array (an unchecked index would hand out the handle of whatever lies there).
template <class T>
VELIResult handleAt(const QIRODynamicArray<T*>& array, int i, void*& handle) {
  if (i < 0 || i >= array.size()) return QIROResult::InvalidArgument;
  handle = QIROTorvEntityUtils::GetIdentifier(array[i]);
  return QIROResult::Ok;
}

}  // namespace

// The allocation may give null without throwing. DoPreProcess tests for that, and the factory
// function at the end discards such an object.
QIROTorvDocFeatureExporter::QIROTorvDocFeatureExporter(QIRODocument* document)
    : QIRODocumentFeatureExporter(document),
      attributeExporter_(new (std::nothrow) QIROTorvAttributeExporter(nullptr)) {}

QIROTorvDocFeatureExporter::~QIROTorvDocFeatureExporter() {
  delete attributeExporter_;
}

VELIResult QIROTorvDocFeatureExporter::GetAttributeExporter(QIROAttributeExporter*& exporter) {
  // The pointer stays owned by this object, whose destructor deletes it; the caller must not.
  exporter = attributeExporter_;
  return QIROResult::Ok;
}

// Walks the entity list once. Entries are appended without clearing the arrays first, so a second
// call on the same object would list everything twice.
VELIResult QIROTorvDocFeatureExporter::DoPreProcess() {
  ENTITY_LIST entities;
  void* data = nullptr;
  QIROString typeText;
  QIRODocument* document = GetDocument();
  // Without an entity list there is nothing to exchange.
  if (document != nullptr && document->GetNativeEntityList(data, typeText) == QIROResult::Ok &&
      data != nullptr) {
    entities = *static_cast<const ENTITY_LIST*>(data);
  }

  QIROHashMap<int, VELGROUP*> layerMap;
  // The comma expression rewinds the list before taking the first entity.
  for (ENTITY* entity = (entities.init(), entities.next()); entity != nullptr; entity = entities.next()) {
    if (!is_live_entity(entity)) continue;
    // Groups and plain collections are told apart by exact type here, so a group without a known
    // role does not end up among the associative groups.
    const int type = entity->identity(0);
    if (type == WCS_TYPE) {
      workingCoordinateSystems_.append(static_cast<WCS*>(entity));
    } else if (type == VELGROUP_TYPE) {
      VELGROUP* group = static_cast<VELGROUP*>(entity);
      // The three role tests are independent: a group that carries several roles is entered under
      // each of them.
      if (hasRole(&Tv_AttribTransfer::isSelectionSet, group)) selectionSets_.append(group);
      if (hasRole(&Tv_AttribTransfer::isLayerFilter, group)) layerFilters_.append(group);
      if (hasRole(&Tv_AttribTransfer::isLayer, group)) {
        int number = 0;
        Tv_AttribTransfer::getID(group, number);
        // If two layers share a number, the first one in list order keeps it. The number is 0 if
        // getID writes none.
        layerMap.insertIfAbsent(number, group);
      }
    } else if (type == VELCOLLECTION_TYPE) {
      associativeGroups_.append(static_cast<VELCOLLECTION*>(entity));
    }
  }
  if (attributeExporter_ != nullptr) attributeExporter_->SetLayerMap(layerMap);

  // Layers have no array of their own, so the map's count is tested as well; a document with
  // layers alone still gives Ok.
  const bool nothing = workingCoordinateSystems_.isEmpty() && selectionSets_.isEmpty() &&
                       layerFilters_.isEmpty() && associativeGroups_.isEmpty() && layerMap.count() == 0;
  return nothing ? QIROResult::NothingToDo : QIROResult::Ok;
}

VELIResult QIROTorvDocFeatureExporter::GetNumberOfWorkingCoordinateSystems(int& n) {
  n = workingCoordinateSystems_.size();
  return QIROResult::Ok;
}

VELIResult QIROTorvDocFeatureExporter::GetWorkingCoordinateSystemAt(int i, void*& wcs) {
  return handleAt(workingCoordinateSystems_, i, wcs);
}

VELIResult QIROTorvDocFeatureExporter::GetMorphFromWorkingCoordinateSystem(void* wcs, QIROMorph3D& morph) {
  const QIROTvWCS* view = wcsViewOf(wcs);
  return view != nullptr ? view->GetMorph(morph) : VELIResult(QIROResult::Failure);
}

VELIResult QIROTorvDocFeatureExporter::GetStateFromWorkingCoordinateSystem(void* wcs, bool& active) {
  const QIROTvWCS* view = wcsViewOf(wcs);
  return view != nullptr ? view->GetActiveState(active) : VELIResult(QIROResult::Failure);
}

VELIResult QIROTorvDocFeatureExporter::GetNumberOfSelectionSets(int& n) {
  n = selectionSets_.size();
  return QIROResult::Ok;
}

VELIResult QIROTorvDocFeatureExporter::GetIthSelectionSet(int i, void*& set) {
  return handleAt(selectionSets_, i, set);
}

VELIResult QIROTorvDocFeatureExporter::GetSelectionSetState(void*& set, bool& current) {
  const ENTITY* entity = entityOf(set);
  bool flag = false;
  // The handle must name a selection set and its state must be readable; the caller's flag is
  // written only after both tests.
  if (!hasRole(&Tv_AttribTransfer::isSelectionSet, entity) || !Tv_AttribTransfer::getCurrent(entity, flag)) {
    return QIROResult::Failure;
  }
  current = flag;
  return QIROResult::Ok;
}

VELIResult QIROTorvDocFeatureExporter::GetNoEntitiesForSelectionSet(void* set, int& n) {
  if (const VELCOLLECTION* group = collectionOf(set)) n = group->member_count();
  return QIROResult::Ok;
}

VELIResult QIROTorvDocFeatureExporter::GetIthEntityFromSelectionSet(void* set, int i, void*& member) {
  // Past the last member the walk gives null, and the caller gets Ok with its handle unchanged.
  ENTITY* found = walkedMember(collectionOf(set), i);
  if (found != nullptr) member = QIROTorvEntityUtils::GetIdentifier(found);
  return QIROResult::Ok;
}

VELIResult QIROTorvDocFeatureExporter::GetNumberLayerFilters(int& n) {
  n = layerFilters_.size();
  return QIROResult::Ok;
}

VELIResult QIROTorvDocFeatureExporter::GetIthLayerFilter(int i, void*& filter) {
  return handleAt(layerFilters_, i, filter);
}

VELIResult QIROTorvDocFeatureExporter::GetNumberOfLayersInLayerFilter(void*& filter, int& n) {
  if (const VELCOLLECTION* group = collectionOf(filter)) n = group->member_count();
  return QIROResult::Ok;
}

// Gives the layer's number, not a handle. It is written only if the member exists and carries an
// ID.
VELIResult QIROTorvDocFeatureExporter::GetIthLayerInLayerFilter(void*& filter, int i, int& layer) {
  ENTITY* found = walkedMember(collectionOf(filter), i);
  int number = 0;
  if (found != nullptr && Tv_AttribTransfer::getID(found, number)) layer = number;
  return QIROResult::Ok;
}

VELIResult QIROTorvDocFeatureExporter::GetLayerFilterType(void*& filter, QIRO_LayerFilterType& type) {
  int stored = 0;
  if (Tv_AttribTransfer::getLayerFilterType(entityOf(filter), stored)) {
    // The stored integer is cast without a range check, so the stored values have to match the
    // enumerators.
    type = static_cast<QIRO_LayerFilterType>(stored);
  }
  return QIROResult::Ok;
}

VELIResult QIROTorvDocFeatureExporter::GetLayerFilterName(void*& filter, QIROString& name) {
  Tv_AttribTransfer::getLabel(entityOf(filter), name);
  return QIROResult::Ok;
}

VELIResult QIROTorvDocFeatureExporter::GetIsLayerFilterCurrent(void*& filter, bool& current) {
  Tv_AttribTransfer::getCurrent(entityOf(filter), current);
  return QIROResult::Ok;
}

// No current layer is offered: the result is Failure and the argument stays untouched.
VELIResult QIROTorvDocFeatureExporter::GetCurrentLayer(int&) {
  return QIROResult::Failure;
}

// The identifier also carries a cast built from the entity's history. The feature type is the same
// for groups and for their members; the type name alone tells them apart.
QIROIdentifier QIROTorvDocFeatureExporter::identifierOf(ENTITY* entity, const char* typeName) {
  void* native = QIROTorvEntityUtils::GetIdentifier(entity);
  if (native == nullptr) return QIROIdentifier();
  QIROTorvIdentifierCast* cast = new (std::nothrow) QIROTorvIdentifierCast(entity->history());
  return QIROIdentifier(native, QIRODocumentFeatureTypeAssociativeGroup, this, QIROString(typeName),
                        QIROIdentifierCastHandle(cast));
}

VELIResult QIROTorvDocFeatureExporter::GetNumberOfGroups(int& n) {
  n = associativeGroups_.size();
  // Zero groups is reported as Failure, unlike the other counts in this class, though n is still
  // set to 0.
  return n >= 1 ? QIROResult::Ok : QIROResult::Failure;
}

VELIResult QIROTorvDocFeatureExporter::GetIthGroup(int i, QIROIdentifier& group) {
  if (i < 0 || i >= associativeGroups_.size() || associativeGroups_[i] == nullptr) {
    return QIROResult::Failure;
  }
  // Made in a local first, so an invalid identifier does not overwrite the caller's.
  const QIROIdentifier made = identifierOf(associativeGroups_[i], "VELCOLLECTION");
  if (!made.IsValid()) return QIROResult::Failure;
  group = made;
  return QIROResult::Ok;
}

VELIResult QIROTorvDocFeatureExporter::GetNoEntitiesInGroup(const QIROIdentifier& group, int& n) {
  const VELCOLLECTION* collection = group.IsValid() ? collectionOf(group.GetNativePointer()) : nullptr;
  if (collection == nullptr) return QIROResult::Failure;
  n = collection->member_count();
  // An empty group sets n to 0 and still returns Failure.
  return n > 0 ? QIROResult::Ok : QIROResult::Failure;
}

VELIResult QIROTorvDocFeatureExporter::GetIthEntityFromGroup(const QIROIdentifier& group, int i,
                                                             QIROIdentifier& member) {
  const VELCOLLECTION* collection = group.IsValid() ? collectionOf(group.GetNativePointer()) : nullptr;
  if (collection == nullptr || collection->member_count() == 0) return QIROResult::Failure;
  // Looked up directly by index, not by the step-by-step walk used for selection sets and layer
  // filters; a null entry ends in Failure.
  ENTITY* entity = collection->member_list()[i];
  if (entity == nullptr) return QIROResult::Failure;
  const QIROIdentifier made = identifierOf(entity, "ENTITY");
  if (!made.IsValid()) return QIROResult::Failure;
  member = made;
  return QIROResult::Ok;
}

bool QIROTorvDocFeatureExporter::IsGroup(const QIROIdentifier& id) {
  return id.IsValid() && Tv_AttribTransfer::isVELCollection(entityOf(id.GetNativePointer()));
}

// On success the caller owns the new object. The output is set to null before anything is built,
// so each later failure leaves null there.
VELIResult QIROCreateTorvDocFeatureExporter(QIRODocument* document, QIRODocumentFeatureExporter** out) {
  if (out == nullptr) return QIROResult::Failure;
  *out = nullptr;
  QIROTorvDocFeatureExporter* made = new (std::nothrow) QIROTorvDocFeatureExporter(document);
  if (made == nullptr) return QIROResult::Failure;
  QIROAttributeExporter* attributes = nullptr;
  if (made->GetAttributeExporter(attributes) != QIROResult::Ok || attributes == nullptr) {
    // Half made: without its attribute exporter the framework could ask no layer of it.
    delete made;
    return QIROResult::Failure;
  }
  *out = made;
  return QIROResult::Ok;
}
