// The document tag's lifetime, its lists of bodies, assemblies and collections, and its layers.
#include "tplgy/tv_doctag.h"

#include "qirobase/QIROOptionUtils.h"
#include "qirobase/QIROString.h"
#include "qirotorvbase/QIROTorvDocument.h"
#include "qirotorvbase/Tv_AttribTransfer.h"
#include "qirotorvbase/Tv_OptionDoc.h"
#include "tplgy/tv_bodytag.h"
#include "tplgy/tv_tagwalk.h"
#include "util/QIROTorvBRepAttribTransfer.h"
#include "util/tv_assemdeletemgr.h"
#include "veltorv/BODY.h"
#include "veltorv/FileInfo.h"
#include "veltorv/VELCOLLECTION.h"
#include "veltorv/VELGROUP.h"
#include "veltorv/api_collection.h"
#include "veltorv/api_entity.h"
#include "veltorv/option_header.h"

using xtorv2k::detail::asEntity;

namespace {

// The constructor and resetLayerAttMap both build the layer map from these two values, so a reset
// map has the same shape as a new one.
constexpr int kLayerMapSlots = 17;
constexpr float kLayerMapLoad = 0.75f;

// Reads a kernel option as 0 or 1, the form in which the destructor later sets it back. An option
// that is neither logical nor integer gives 0 without being asked for its state.
int onOff(const option_header* option) {
  if (option->type() != logical_option && option->type() != int_option) return 0;
  return option->on() ? 1 : 0;
}

// Each push needs its pop in ResetOriginalKernelOptionsValues. Both helpers pass over an option
// that the kernel does not know, so the pairs stay matched.
void pushZero(const char* name) {
  if (option_header* option = find_option(name)) option->push(0);
}

void pop(const char* name) {
  if (option_header* option = find_option(name)) option->pop();
}

// Null means either an index outside the array or a slot that itself holds null, such as one
// emptied by RemoveBody; the caller cannot tell the two apart.
template <class T>
T* entryAt(const QIRODynamicArray<T*>& array, int index) {
  return index >= 0 && index < array.size() ? array[index] : nullptr;
}

}  // namespace

// The cache maps are static and thread-local, so records of an earlier document on this thread
// would still be there. They are keyed by entity address, which a new body may reuse, hence the
// clearing before anything is listed.
Tv_DocumentTag::Tv_DocumentTag(QIROTorvDocument* document)
    : layerAttMap_(kLayerMapSlots, kLayerMapLoad), baseDoc_(document) {
  bodyCacheMap.clear();
  shellCacheMap.clear();
  GetOriginalKernelOptionsValues();
}

// Clear still needs the lists and runs under this document's kernel settings; the caller's
// settings come back only after the replaced bodies are deleted.
Tv_DocumentTag::~Tv_DocumentTag() {
  Clear();
  baseDoc_ = nullptr;
  ResetOriginalKernelOptionsValues();
}

// The two parameter-curve options are saved by value because SetRequiredOptionsOfKernel overwrites
// them with set. The other two are pushed to 0 and need no member, since a pop brings the old
// value back.
void Tv_DocumentTag::GetOriginalKernelOptionsValues() {
  if (FileInfo* info = save_info()) savedUnits_ = info->units();
  if (option_header* option = find_option("new_pcurve")) savedNewPcurve_ = onOff(option);
  if (option_header* option = find_option("new_pcurve_fit")) savedNewPcurveFit_ = onOff(option);
  pushZero("keep_tedge_proc_geom");
  pushZero("add_pcurve_no_edge_chg");
}

void Tv_DocumentTag::ResetOriginalKernelOptionsValues() {
  if (option_header* option = find_option("new_pcurve")) option->set(savedNewPcurve_);
  if (option_header* option = find_option("new_pcurve_fit")) option->set(savedNewPcurveFit_);
  FileInfo* info = save_info();
  // savedUnits_ stays 0.0 when there was no save info at construction, and such a value must not
  // be written. A saved 1.0 or 25.4 is put back, 0.0 leaves the present units alone.
  if (info != nullptr && (savedUnits_ > 1e-6 || savedUnits_ < -1e-6)) info->set_units(savedUnits_);
  pop("keep_tedge_proc_geom");
  pop("add_pcurve_no_edge_chg");
}

void Tv_DocumentTag::resetLayerAttMap() { layerAttMap_ = QIROHashMap<VELGROUP*, bool>(kLayerMapSlots, kLayerMapLoad); }

// The caches go first, so that no record outlives the replaced bodies deleted at the end. The
// layer IDs must go together with the layers: an ID left behind would make AddLayers treat a new
// layer as already listed.
void Tv_DocumentTag::Clear() {
  bodyCacheMap.clear();
  shellCacheMap.clear();
  solids_.clear();
  assemblies_.clear();
  layers_.clear();
  layerIds_.clear();
  layerFilters_.clear();
  resetLayerAttMap();
  preprocessDone_ = false;
  // init rewinds the list's own cursor before the first next; the other loops over an ENTITY_LIST
  // here do the same.
  for (ENTITY* body = (replacedBodies_.init(), replacedBodies_.next()); body != nullptr;
       body = replacedBodies_.next()) {
    api_del_entity(body);
  }
  replacedBodies_.clear();
}

void Tv_DocumentTag::empty() {
  // A null entry is the slot of a body taken out by RemoveBody.
  for (Tv_BodyTag* body : solids_) {
    if (body != nullptr) body->release();
  }
  for (Tv_AssemblyTag* assembly : assemblies_) {
    Tv_AssemDeleteMgr manager(asEntity<TV_ASSEMBLY>(assembly));
    manager.loseAssem();
  }
  solids_ = QIRODynamicArray<Tv_BodyTag*>();
  assemblies_ = QIRODynamicArray<Tv_AssemblyTag*>();
  layers_.clear();
  layerFilters_.clear();
  resetLayerAttMap();
}

// A tag is the kernel entity's own address under another type, so the same pointer serves as BODY
// for the attribute conversion and as tag in the list.
bool Tv_DocumentTag::AddBody(void* body) {
  if (body == nullptr) return true;
  if (QIROOptionUtils::GetBoolValue(Tv_OptionDoc::TransferOldIgesHuskAsAttribs)) {
    QIROTorvBRepAttribTransfer::transferOldIgesHuskAttributesRecursively(static_cast<BODY*>(body));
  }
  solids_.append(static_cast<Tv_BodyTag*>(body));
  return true;
}

bool Tv_DocumentTag::appendSolid(Tv_BodyTag* body, bool addToBaseDoc) {
  if (body == nullptr) return true;
  AddBody(body);
  if (addToBaseDoc && baseDoc_ != nullptr) {
    ENTITY_LIST one;
    one.add(asEntity<ENTITY>(body));
    baseDoc_->AppendNativeEntityList(one);
  }
  return true;
}

// Lists the entities as they are: this path does not go through AddBody, so it converts no old
// IGES attributes, and it leaves the base document alone.
bool Tv_DocumentTag::appendSolids(const ENTITY_LIST& bodies) {
  const ENTITY_LIST& list = bodies;
  for (ENTITY* e = (list.init(), list.next()); e != nullptr; e = list.next()) {
    solids_.append(reinterpret_cast<Tv_BodyTag*>(e));
  }
  return true;
}

void* Tv_DocumentTag::GetSolidAt(int index) const { return entryAt(solids_, index); }

VELIResult Tv_DocumentTag::GetSolidEntityList(ENTITY_LIST& out) {
  for (Tv_BodyTag* body : solids_) out.add(asEntity<ENTITY>(body));
  return 0;
}

// The slot stays, so a list of 5 solids still reports 5 afterwards and loops over it must expect
// null. RemoveBodyAt in contrast closes the gap and shifts the later indices down by one.
void Tv_DocumentTag::RemoveBody(Tv_BodyTag* body, bool removeFromBaseDoc) {
  for (Tv_BodyTag*& entry : solids_) {
    if (entry == body) {
      entry = nullptr;
      break;
    }
  }
  if (removeFromBaseDoc && baseDoc_ != nullptr) baseDoc_->RemoveEntity(asEntity<ENTITY>(body));
}

void Tv_DocumentTag::RemoveBodyAt(int index) { solids_.removeAt(index); }

void Tv_DocumentTag::ClearBodies(bool removeFromBaseDoc) {
  if (removeFromBaseDoc && baseDoc_ != nullptr) {
    // The base document is told first, because the list being cleared is what names the bodies.
    for (Tv_BodyTag* body : solids_) baseDoc_->RemoveEntity(asEntity<ENTITY>(body));
  }
  solids_.clear();
}

bool Tv_DocumentTag::AddAssembly(void* assembly) {
  assemblies_.append(static_cast<Tv_AssemblyTag*>(assembly));
  return true;
}

bool Tv_DocumentTag::appendAssembly(Tv_AssemblyTag* assembly) {
  assemblies_.append(assembly);
  return true;
}

VELCOLLECTION* Tv_DocumentTag::GetCollectionAt(int index) const { return entryAt(collections_, index); }

bool Tv_DocumentTag::AppendCollection(VELCOLLECTION* collection) {
  if (collection == nullptr) return false;
  collections_.append(collection);
  return true;
}

// Emptied slots count too: 3 solids of which one is null, 1 assembly and 2 layers give 6.
int Tv_DocumentTag::GetNumberOfEntities() const {
  return solids_.size() + assemblies_.size() + layers_.size() + layerFilters_.size();
}

// Layers.

bool Tv_DocumentTag::AddLayer(VELGROUP* group) {
  if (group == nullptr) return false;
  layers_.append(group);
  return true;
}

bool Tv_DocumentTag::AddLayerFilter(VELGROUP* group) {
  if (group == nullptr) return false;
  layerFilters_.append(group);
  return true;
}

// Binary search for the first ID not below id. With {2, 5, 9}, id 7 moves low to 2 and is inserted
// there, giving {2, 5, 7, 9}; id 5 ends at index 1, is found equal and gives false. The search
// relies on the array staying sorted.
bool Tv_DocumentTag::insertLayerId(int id) {
  int low = 0;
  int high = layerIds_.size();
  while (low < high) {
    const int mid = (low + high) / 2;
    if (layerIds_[mid] < id) {
      low = mid + 1;
    } else {
      high = mid;
    }
  }
  if (low < layerIds_.size() && layerIds_[low] == id) return false;
  layerIds_.insertAt(low, id);
  return true;
}

bool Tv_DocumentTag::AddLayers(const ENTITY_LIST& groups) {
  const ENTITY_LIST& list = groups;
  for (ENTITY* e = (list.init(), list.next()); e != nullptr; e = list.next()) {
    VELGROUP* group = static_cast<VELGROUP*>(e);
    int id = 0;
    // A group without a readable ID cannot be matched with another, so it is listed as it is. The
    // array overload below skips such groups instead.
    if (!Tv_AttribTransfer::getID(e, id)) {
      layers_.append(group);
    } else if (id != -1 && insertLayerId(id)) {
      layers_.append(group);
    } else {
      VELGROUP* layer = nullptr;
      // The same group may come twice; without the second test its members would be taken out and
      // put back into it.
      if (findGroupById(id, layer) && layer != group) moveEntitiesFromOneGroupToAnother(group, layer);
    }
  }
  return true;
}

bool Tv_DocumentTag::AddLayers(const QIRODynamicArray<VELGROUP*>& groups) {
  for (VELGROUP* group : groups) {
    int id = 0;
    // Here a group without a usable ID, -1 included, is neither listed nor merged.
    if (group == nullptr || !Tv_AttribTransfer::getID(group, id) || id == -1) continue;
    if (insertLayerId(id)) {
      layers_.append(group);
    } else {
      VELGROUP* layer = nullptr;
      if (findGroupById(id, layer) && layer != group) moveEntitiesFromOneGroupToAnother(group, layer);
    }
  }
  return true;
}

// A readable label is the condition for being listed; the label's text is not used.
bool Tv_DocumentTag::AddLayerFilters(const QIRODynamicArray<VELGROUP*>& groups) {
  for (VELGROUP* group : groups) {
    QIROString label;
    if (group != nullptr && Tv_AttribTransfer::getLabel(group, label)) layerFilters_.append(group);
  }
  return true;
}

// Goes through an array so that the label test stays in one place.
bool Tv_DocumentTag::AddLayerFilters(const ENTITY_LIST& groups) {
  QIRODynamicArray<VELGROUP*> array;
  const ENTITY_LIST& list = groups;
  for (ENTITY* e = (list.init(), list.next()); e != nullptr; e = list.next()) {
    array.append(static_cast<VELGROUP*>(e));
  }
  return AddLayerFilters(array);
}

VELGROUP* Tv_DocumentTag::GetLayerAt(int index) const { return entryAt(layers_, index); }

VELGROUP* Tv_DocumentTag::GetLayerFilterAt(int index) { return entryAt(layerFilters_, index); }

// Appends to what out already holds, as do the three getters that follow.
VELIResult Tv_DocumentTag::GetLayerVec(QIRODynamicArray<VELGROUP*>& out) {
  for (VELGROUP* group : layers_) out.append(group);
  return 0;
}

VELIResult Tv_DocumentTag::GetLayerFilterVec(QIRODynamicArray<VELGROUP*>& out) {
  for (VELGROUP* group : layerFilters_) out.append(group);
  return 0;
}

VELIResult Tv_DocumentTag::GetLayerEntityList(ENTITY_LIST& out) {
  for (VELGROUP* group : layers_) out.add(group);
  return 0;
}

VELIResult Tv_DocumentTag::GetLayerFilterEntityList(ENTITY_LIST& out) {
  for (VELGROUP* group : layerFilters_) out.add(group);
  return 0;
}

// Reads the IDs from the groups again, since layerIds_ is sorted by ID and its indices do not
// match those of layers_. When nothing is found, out is left untouched.
bool Tv_DocumentTag::findGroupById(int id, VELGROUP*& out) {
  for (VELGROUP* layer : layers_) {
    int layerId = 0;
    if (layer != nullptr && Tv_AttribTransfer::getID(layer, layerId) && layerId == id) {
      out = layer;
      return true;
    }
  }
  return false;
}

bool Tv_DocumentTag::findGroupByName(const char* name, VELGROUP*& out) {
  if (name == nullptr) return false;
  const QIROString wanted(name);
  for (VELGROUP* layer : layers_) {
    QIROString label;
    if (layer != nullptr && Tv_AttribTransfer::getLabel(layer, label) && !label.IsEmpty() &&
        label.compareTo(wanted) == 0) {
      out = layer;
      return true;
    }
  }
  return false;
}

// The members are listed before the first one is moved, so the removals do not disturb the walk. A
// member that cannot be removed stays in its old group and is not added to the new one. The
// emptied group itself is not deleted.
void Tv_DocumentTag::moveEntitiesFromOneGroupToAnother(VELGROUP* from, VELGROUP* to) {
  if (from == nullptr || to == nullptr) return;
  ENTITY_LIST members;
  if (!api_ct_return_ents(from, members).ok()) return;
  for (ENTITY* member = (members.init(), members.next()); member != nullptr; member = members.next()) {
    if (api_ct_remove_from_group(member, from).ok()) api_ct_add_to_group(member, to);
  }
}

void Tv_DocumentTag::ClearLayerAndLayerFilters() {
  layers_.clear();
  layerFilters_.clear();
  resetLayerAttMap();
}

void Tv_DocumentTag::ReleaseLayerAndLayerFilters() {
  // The map is keyed by group pointers, so it is emptied before the groups are deleted.
  resetLayerAttMap();
  for (int i = layers_.size() - 1; i >= 0; --i) {
    if (layers_[i] != nullptr) api_ct_lose_group(layers_[i]);
  }
  for (int i = layerFilters_.size() - 1; i >= 0; --i) {
    if (layerFilters_[i] != nullptr) api_ct_lose_group(layerFilters_[i]);
  }
  layers_.clear();
  layerFilters_.clear();
}
