/*
 * Reads a source's layer filters in one kernel API block, keeps one group per distinct filter name
 * and fills it with the layer groups that the source's member numbers lead to. Those layers come
 * from the caller's index; a number unknown there yields a new layer, recorded both in the index
 * and in the importer's own list. Filters of the all-layers type get no members during that walk.
 * addAllLayersToFilter serves them from the index, so it has to run after importLayerFilters and
 * after the index has received its layers.
 */
#include "util/QIROTorvLayerFilterImporter.h"

#include "qirobase/QIROString.h"
#include "qiroovrel/QIRODocumentFeatureExporter.h"
#include "qirotorvbase/Tv_AttribTransfer.h"
#include "util/QIROTorvLayerIndex.h"
#include "util/tv_newgroup.h"
#include "veltorv/VELGROUP.h"
#include "veltorv/api_block.h"
#include "veltorv/api_collection.h"
#include "veltorv/entity_registry.h"

namespace {

// The type a filter is taken to have when the source does not say: one that lists its layers.
constexpr int kListedLayersType = 2;

// Drops the entries that a rolled-back block took with it.
void dropDead(QIRODynamicArray<VELGROUP*>& groups) {
  // Runs from the end because removeAt moves later entries down: with dead entries at 1 and 2,
  // removing 2 first leaves 1 where it was.
  for (int i = groups.size() - 1; i >= 0; --i) {
    if (!is_live_entity(groups[i])) groups.removeAt(i);
  }
}

}  // namespace

QIROTorvLayerFilterImporter::QIROTorvLayerFilterImporter() = default;

QIROTorvLayerFilterImporter::~QIROTorvLayerFilterImporter() {
  layerFilters_.clear();
  createdLayers_.clear();
}

VELIResult QIROTorvLayerFilterImporter::importLayerFilters(QIRODocumentFeatureExporter* source,
                                                           QIROAttributeExporter* attributes,
                                                           QIROTorvLayerIndex* index) {
  // attributes may be null: it is only handed to addLayerByNumber, which then maps the new layer
  // as incomplete.
  if (source == nullptr || index == nullptr) return QIROResult::Failure;
  VELIResult last = QIROResult::Ok;
  API_BEGIN
    int n = 0;
    last = source->GetNumberLayerFilters(n);
    // A failed count leaves the loop nothing to do, and its code in last becomes the answer.
    if (last != QIROResult::Ok) n = 0;
    for (int i = 0; i < n; ++i) {
      void* filterHandle = nullptr;
      last = source->GetIthLayerFilter(i, filterHandle);
      if (last != QIROResult::Ok) continue;
      VELGROUP* filter = nullptr;
      bool found = false;
      findOrCreateLayerFilter(source, filterHandle, filter, found);
      if (filter == nullptr) continue;

      QIRO_LayerFilterType type = static_cast<QIRO_LayerFilterType>(kListedLayersType);
      last = source->GetLayerFilterType(filterHandle, type);
      // An all-layers filter is left empty here. A filter whose type cannot be read gets no
      // members either, but is still listed below.
      if (last == QIROResult::Ok && type != QIRO_LayerFilterTypeAllLayers) {
        int members = 0;
        last = source->GetNumberOfLayersInLayerFilter(filterHandle, members);
        for (int j = 0; j < members; ++j) {
          int number = 0;
          last = source->GetIthLayerInLayerFilter(filterHandle, j, number);
          if (last != QIROResult::Ok) continue;
          VELGROUP* layer = nullptr;
          // A layer made for one filter is found by the next one: if two filters list an unknown
          // number 7, the first makes the layer and the second finds it through the index.
          if (index->findLayerByNumber(number, layer) != QIROResult::Ok) {
            layer = newRoleGroup(Tv_AttribTransfer::QIROTorvGroupLayer);
            if (layer == nullptr) continue;
            index->addLayerByNumber(layer, number, attributes);
            createdLayers_.append(layer);
          }
          // This also runs for a filter that was found, so source filters sharing a name pool
          // their members in one group.
          api_ct_add_to_group(layer, filter);
        }
      }
      // findOrCreateLayerFilter does not list what it makes. Without this append, the next filter
      // of the same name would get a second group.
      if (!found) layerFilters_.append(filter);
    }
  API_END
  if (!result.ok()) {
    // The block took back what it made: no list may keep it.
    dropDead(layerFilters_);
    dropDead(createdLayers_);
    return QIROResult::Failure;
  }
  return last;
}

VELIResult QIROTorvLayerFilterImporter::findOrCreateLayerFilter(QIRODocumentFeatureExporter* source,
                                                                void* filterHandle, VELGROUP*& filter,
                                                                bool& found) {
  filter = nullptr;
  found = false;
  if (source == nullptr) return QIROResult::Failure;
  QIROString name;
  const bool named = source->GetLayerFilterName(filterHandle, name) == QIROResult::Ok;
  // Drops whatever a failed query may have left in name, so the search below uses the empty label.
  if (!named) name = QIROString();
  // A known filter is returned untouched: the current flag and type written for the first source
  // filter of that name stand.
  if (VELGROUP* known = findLayerFilterByLabel(name)) {
    filter = known;
    found = true;
    return QIROResult::Ok;
  }
  VELGROUP* made = newRoleGroup(Tv_AttribTransfer::QIROTorvGroupLayerFilter);
  if (made == nullptr) return QIROResult::Failure;
  if (named && !name.IsEmpty()) Tv_AttribTransfer::setLabel(made, name);
  bool current = false;
  if (source->GetIsLayerFilterCurrent(filterHandle, current) == QIROResult::Ok && current) {
    Tv_AttribTransfer::setCurrent(made, true);
  }
  QIRO_LayerFilterType type = static_cast<QIRO_LayerFilterType>(kListedLayersType);
  if (source->GetLayerFilterType(filterHandle, type) == QIROResult::Ok) {
    Tv_AttribTransfer::setLayerFilterType(made, type);
  }
  filter = made;
  return QIROResult::Ok;
}

VELIResult QIROTorvLayerFilterImporter::addAllLayersToFilter(QIROTorvLayerIndex* index) {
  if (index == nullptr) return QIROResult::Failure;
  VELGROUP* allLayers = nullptr;
  for (VELGROUP* filter : layerFilters_) {
    int type = -1;
    // Both the read and the comparison must succeed, so a group without a readable type is passed
    // over.
    if (Tv_AttribTransfer::getLayerFilterType(filter, type) && type == QIRO_LayerFilterTypeAllLayers) {
      allLayers = filter;
      break;
    }
  }
  if (allLayers == nullptr) return QIROResult::Failure;
  int n = 0;
  index->getNumberOfLayers(n);
  VELIResult last = QIROResult::Ok;
  for (int i = 0; i < n; ++i) {
    VELGROUP* layer = nullptr;
    last = index->getLayerAt(i, layer);
    // Layers without a usable number fail the look-up and are skipped; the loop goes on with the
    // rest.
    if (last == QIROResult::Ok) api_ct_add_to_group(layer, allLayers);
  }
  return last;
}

VELIResult QIROTorvLayerFilterImporter::getNumberOfLayerFilters(int& n) const {
  n = layerFilters_.size();
  return QIROResult::Ok;
}

VELIResult QIROTorvLayerFilterImporter::getLayerFilterAt(int i, VELGROUP*& filter) const {
  if (i < 0 || i >= layerFilters_.size()) {
    filter = nullptr;
    return QIROResult::Failure;
  }
  filter = layerFilters_[i];
  return QIROResult::Ok;
}

QIRODynamicArray<VELGROUP*> QIROTorvLayerFilterImporter::getLayers() const {
  return createdLayers_;
}

VELGROUP* QIROTorvLayerFilterImporter::findLayerFilterByLabel(const QIROString& label) const {
  for (VELGROUP* filter : layerFilters_) {
    // A filter without label reads as the empty label, so filters without name share one group.
    QIROString filterLabel;
    Tv_AttribTransfer::getLabel(filter, filterLabel);
    if (filterLabel.equals(label)) return filter;
  }
  return nullptr;
}
