/*
 * Answers an importer's questions about document features (working coordinate systems, selection
 * sets, layer filters, groups, notes and their parameters) from tables held in a DocFeatureModel.
 * An importer asks for a count, fetches a native pointer or identifier by index, then passes it
 * back to read the record's details; the native pointer is the key that finds the record again.
 * Queries first pass through begin, where the shared state can refuse them, and only then is the
 * model consulted. Output arguments are written only once the checks before them have passed. The
 * attribute exporter is built over the same state.
 */
#include "support/framework/TableDocFeatureExporter.h"

#include <utility>

#include "qirobase/QIROAffine3D.h"
#include "qirobase/QIROMorph3D.h"
#include "qirobase/QIROPoint3D.h"
#include "qiroovrel/QIROIdentifier.h"
#include "support/framework/FeatureAttributeExporter.h"
#include "support/framework/SourceAnswers.h"

namespace xtorv::test {

namespace {

// Used for record tables and for the plain lists inside records alike. The comparison is made in
// int, so a negative index is rejected rather than turned into a huge unsigned number: with three
// entries, 0 to 2 pass, while -1 and 3 fail.
template <class Record>
bool inRange(const std::vector<Record>& table, int i) {
  return i >= 0 && i < static_cast<int>(table.size());
}

// The groups GetIthGroup hands out, in model order.
std::vector<FeatureGroup> listedGroups(const DocFeatureModel& model) {
  // Returns copies, so a pointer to one of these groups must not outlive the returned vector;
  // callers take only the size or the native pointer. With groups A (listed), B (unlisted) and C
  // (listed), the result is A, C, so index 1 means C here but B in model.groups.
  std::vector<FeatureGroup> listed;
  for (const FeatureGroup& group : model.groups) {
    if (group.listed) listed.push_back(group);
  }
  return listed;
}

// The nine affine numbers are passed on in stored order, with translation and scale kept as
// separate arguments rather than multiplied in.
QIROMorph3D morphOf(const FeaturePlacement& p) {
  const auto& a = p.affine;
  return QIROMorph3D(QIROAffine3D(a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], a[8]),
                     QIROPoint3D(p.translation[0], p.translation[1], p.translation[2]), p.scale);
}

}  // namespace

// The attribute exporter is constructed from state_, so state_ must be declared before attributes_
// in the class: members are initialised in declaration order, whatever the order written here.
TableDocFeatureExporter::TableDocFeatureExporter(QIRODocument* document, DocFeatureModel featureModel)
    : QIRODocumentFeatureExporter(document),
      state_(std::make_shared<DocFeatureState>(std::move(featureModel))),
      attributes_(std::make_unique<FeatureAttributeExporter>(state_)) {}

// Defined here, where FeatureAttributeExporter.h is included, because destroying the owned
// attribute exporter needs its complete type.
TableDocFeatureExporter::~TableDocFeatureExporter() = default;

// Gate for the queries. On false the caller must return refusal without touching its outputs; on
// true refusal carries no meaning and must not be read.
bool TableDocFeatureExporter::begin(const char* query, const void* native, std::optional<int> index,
                                    VELIResult& refusal) {
  return state_->begin(query, native, index, refusal);
}

// Finds the record a query is about, or returns null with the reason in refusal. The result points
// into the model's own table, so it stays valid only while that table is not resized or replaced.
// The index is merely passed on to begin; callers taking one must check it against the record's
// list themselves.
template <class Record>
Record* TableDocFeatureExporter::lookup(const char* query, std::vector<Record>& table,
                                        const void* native, std::optional<int> index,
                                        VELIResult& refusal) {
  // The gate comes before the search, so a query the state refuses gives that refusal even when
  // the native pointer is unknown too.
  if (!begin(query, native, index, refusal)) return nullptr;
  Record* record = DocFeatureModel::findIn(table, native);
  // An unknown native pointer gives InvalidArgument, whereas a known record with a missing value
  // or a bad index gives Failure in the callers, so the two cases stay distinguishable.
  if (record == nullptr) refusal = QIROResult::InvalidArgument;
  return record;
}

template <class Record>
VELIResult TableDocFeatureExporter::countOf(const char* query, const std::vector<Record>& table,
                                            int& n) {
  VELIResult refusal;
  if (!begin(query, nullptr, std::nullopt, refusal)) return refusal;
  n = static_cast<int>(table.size());
  return QIROResult::Ok;
}

// Turns an index into the native pointer that later queries use as their key. A refusal from begin
// takes precedence over an index out of range, and native is left alone in both cases.
template <class Record>
VELIResult TableDocFeatureExporter::nativeAt(const char* query, const std::vector<Record>& table,
                                             int i, void*& native) {
  VELIResult refusal;
  if (!begin(query, nullptr, i, refusal)) return refusal;
  if (!inRange(table, i)) return QIROResult::Failure;
  native = table[static_cast<std::size_t>(i)].native;
  return QIROResult::Ok;
}

// Names this exporter as the representation and attaches an empty cast handle. Lookups here use
// only the native pointer of an identifier that comes back, so its type and type text do not
// affect which record is found.
QIROIdentifier TableDocFeatureExporter::identifier(void* native, int type, const char* typeText) {
  return QIROIdentifier(native, type, this, QIROString(typeText), QIROIdentifierCastHandle());
}

// The pointer handed out is borrowed: attributes_ keeps ownership, so it is valid only as long as
// this exporter lives.
VELIResult TableDocFeatureExporter::GetAttributeExporter(QIROAttributeExporter*& exporter) {
  VELIResult refusal;
  if (!begin("GetAttributeExporter", nullptr, std::nullopt, refusal)) return refusal;
  // A model can declare that it has no attribute exporter, in which case the base class decides
  // the answer. This is tested after begin, so a refusal still wins.
  if (!state_->model.hasAttributeExporter) return QIRODocumentFeatureExporter::GetAttributeExporter(exporter);
  exporter = attributes_.get();
  return QIROResult::Ok;
}

// Nothing is prepared here; the call exists so that the state sees it and can make it fail.
VELIResult TableDocFeatureExporter::DoPreProcess() {
  VELIResult refusal;
  if (!begin("DoPreProcess", nullptr, std::nullopt, refusal)) return refusal;
  return QIROResult::Ok;
}

VELIResult TableDocFeatureExporter::GetNumberOfWorkingCoordinateSystems(int& n) {
  return countOf("GetNumberOfWorkingCoordinateSystems", state_->model.workingCoordinateSystems, n);
}

VELIResult TableDocFeatureExporter::GetWorkingCoordinateSystemAt(int i, void*& wcs) {
  return nativeAt("GetWorkingCoordinateSystemAt", state_->model.workingCoordinateSystems, i, wcs);
}

VELIResult TableDocFeatureExporter::GetMorphFromWorkingCoordinateSystem(void* wcs, QIROMorph3D& morph) {
  VELIResult refusal;
  const FeatureWcs* r = lookup("GetMorphFromWorkingCoordinateSystem",
                               state_->model.workingCoordinateSystems, wcs, std::nullopt, refusal);
  if (r == nullptr) return refusal;
  // The coordinate system exists but has no placement, so the query fails and morph keeps its
  // previous value.
  if (!r->placement) return QIROResult::Failure;
  morph = morphOf(*r->placement);
  return QIROResult::Ok;
}

VELIResult TableDocFeatureExporter::GetStateFromWorkingCoordinateSystem(void* wcs, bool& active) {
  VELIResult refusal;
  const FeatureWcs* r = lookup("GetStateFromWorkingCoordinateSystem",
                               state_->model.workingCoordinateSystems, wcs, std::nullopt, refusal);
  if (r == nullptr) return refusal;
  // An empty optional is turned into Failure here, so answer is called only with a value present.
  // The other optional fields passed to answer in this class follow the same pattern.
  return r->active ? answer(r->active, active) : VELIResult(QIROResult::Failure);
}

VELIResult TableDocFeatureExporter::GetNumberOfSelectionSets(int& n) {
  return countOf("GetNumberOfSelectionSets", state_->model.selectionSets, n);
}

VELIResult TableDocFeatureExporter::GetIthSelectionSet(int i, void*& set) {
  return nativeAt("GetIthSelectionSet", state_->model.selectionSets, i, set);
}

VELIResult TableDocFeatureExporter::GetSelectionSetState(void*& set, bool& current) {
  VELIResult refusal;
  const FeatureSelectionSet* r =
      lookup("GetSelectionSetState", state_->model.selectionSets, set, std::nullopt, refusal);
  if (r == nullptr) return refusal;
  return r->current ? answer(r->current, current) : VELIResult(QIROResult::Failure);
}

VELIResult TableDocFeatureExporter::GetNoEntitiesForSelectionSet(void* set, int& n) {
  VELIResult refusal;
  const FeatureSelectionSet* r =
      lookup("GetNoEntitiesForSelectionSet", state_->model.selectionSets, set, std::nullopt, refusal);
  if (r == nullptr) return refusal;
  n = static_cast<int>(r->members.size());
  return QIROResult::Ok;
}

VELIResult TableDocFeatureExporter::GetIthEntityFromSelectionSet(void* set, int i, void*& member) {
  VELIResult refusal;
  const FeatureSelectionSet* r =
      lookup("GetIthEntityFromSelectionSet", state_->model.selectionSets, set, i, refusal);
  if (r == nullptr) return refusal;
  if (!inRange(r->members, i)) return QIROResult::Failure;
  // Members are stored as native pointers and handed out directly, without checking that they
  // belong to any table of the model.
  member = r->members[static_cast<std::size_t>(i)];
  return QIROResult::Ok;
}

VELIResult TableDocFeatureExporter::GetNumberLayerFilters(int& n) {
  return countOf("GetNumberLayerFilters", state_->model.layerFilters, n);
}

VELIResult TableDocFeatureExporter::GetIthLayerFilter(int i, void*& filter) {
  return nativeAt("GetIthLayerFilter", state_->model.layerFilters, i, filter);
}

VELIResult TableDocFeatureExporter::GetNumberOfLayersInLayerFilter(void*& filter, int& n) {
  VELIResult refusal;
  const FeatureLayerFilter* r = lookup("GetNumberOfLayersInLayerFilter", state_->model.layerFilters,
                                       filter, std::nullopt, refusal);
  if (r == nullptr) return refusal;
  // Counts slots, including those that hold no layer number, so a caller looping up to n can meet
  // a Failure partway.
  n = static_cast<int>(r->layers.size());
  return QIROResult::Ok;
}

VELIResult TableDocFeatureExporter::GetIthLayerInLayerFilter(void*& filter, int i, int& layer) {
  VELIResult refusal;
  const FeatureLayerFilter* r =
      lookup("GetIthLayerInLayerFilter", state_->model.layerFilters, filter, i, refusal);
  if (r == nullptr) return refusal;
  // The range test must come first, since the second test reads the slot. With layers 5, empty, 7
  // the count is 3: index 0 gives 5, index 1 fails because the slot is empty, and index 2 gives 7.
  if (!inRange(r->layers, i) || !r->layers[static_cast<std::size_t>(i)]) return QIROResult::Failure;
  layer = *r->layers[static_cast<std::size_t>(i)];
  return QIROResult::Ok;
}

VELIResult TableDocFeatureExporter::GetLayerFilterType(void*& filter, QIRO_LayerFilterType& type) {
  VELIResult refusal;
  const FeatureLayerFilter* r =
      lookup("GetLayerFilterType", state_->model.layerFilters, filter, std::nullopt, refusal);
  if (r == nullptr) return refusal;
  if (!r->type) return QIROResult::Failure;
  type = static_cast<QIRO_LayerFilterType>(*r->type);
  return QIROResult::Ok;
}

VELIResult TableDocFeatureExporter::GetLayerFilterName(void*& filter, QIROString& name) {
  VELIResult refusal;
  const FeatureLayerFilter* r =
      lookup("GetLayerFilterName", state_->model.layerFilters, filter, std::nullopt, refusal);
  if (r == nullptr) return refusal;
  return r->filterName ? answer(r->filterName, name) : VELIResult(QIROResult::Failure);
}

VELIResult TableDocFeatureExporter::GetIsLayerFilterCurrent(void*& filter, bool& current) {
  VELIResult refusal;
  const FeatureLayerFilter* r =
      lookup("GetIsLayerFilterCurrent", state_->model.layerFilters, filter, std::nullopt, refusal);
  if (r == nullptr) return refusal;
  return r->current ? answer(r->current, current) : VELIResult(QIROResult::Failure);
}

VELIResult TableDocFeatureExporter::GetCurrentLayer(int& layer) {
  VELIResult refusal;
  // The current layer belongs to the model as a whole, so there is no record to look up and begin
  // is called directly.
  if (!begin("GetCurrentLayer", nullptr, std::nullopt, refusal)) return refusal;
  return state_->model.currentLayer ? answer(state_->model.currentLayer, layer)
                                    : VELIResult(QIROResult::Failure);
}

VELIResult TableDocFeatureExporter::GetNumberOfGroups(int& n) {
  // Must use the same filtered list as GetIthGroup, or a loop over the count would run past the
  // last listed group.
  return countOf("GetNumberOfGroups", listedGroups(state_->model), n);
}

VELIResult TableDocFeatureExporter::GetIthGroup(int i, QIROIdentifier& group) {
  void* native = nullptr;
  const VELIResult result = nativeAt("GetIthGroup", listedGroups(state_->model), i, native);
  // The identifier is built only on success, so a refused query or bad index leaves group
  // unchanged.
  if (result == QIROResult::Ok) group = identifier(native, QIRODocumentFeatureTypeAssociativeGroup, "Group");
  return result;
}

VELIResult TableDocFeatureExporter::GetNoEntitiesInGroup(const QIROIdentifier& group, int& n) {
  VELIResult refusal;
  // Searches all groups, not just the listed ones: an unlisted group still answers when its native
  // pointer is reached some other way.
  const FeatureGroup* r = lookup("GetNoEntitiesInGroup", state_->model.groups,
                                 group.GetNativePointer(), std::nullopt, refusal);
  if (r == nullptr) return refusal;
  n = static_cast<int>(r->members.size());
  return QIROResult::Ok;
}

VELIResult TableDocFeatureExporter::GetIthEntityFromGroup(const QIROIdentifier& group, int i,
                                                          QIROIdentifier& member) {
  VELIResult refusal;
  const FeatureGroup* r =
      lookup("GetIthEntityFromGroup", state_->model.groups, group.GetNativePointer(), i, refusal);
  if (r == nullptr) return refusal;
  if (!inRange(r->members, i)) return QIROResult::Failure;
  member = identifier(r->members[static_cast<std::size_t>(i)], QIRODocumentFeatureTypeAssociativeGroup,
                      "Member");
  return QIROResult::Ok;
}

// A bool has no room for a refusal code, so a refused query and a pointer that is no group both
// give false. Unlisted groups count as groups here.
bool TableDocFeatureExporter::IsGroup(const QIROIdentifier& id) {
  VELIResult refusal;
  if (!begin("IsGroup", id.GetNativePointer(), std::nullopt, refusal)) return false;
  return DocFeatureModel::findIn(state_->model.groups, id.GetNativePointer()) != nullptr;
}

VELIResult TableDocFeatureExporter::GetNumberOfNotes(int& n) {
  return countOf("GetNumberOfNotes", state_->model.notes, n);
}

VELIResult TableDocFeatureExporter::GetIthNote(int i, QIROIdentifier& note) {
  void* native = nullptr;
  const VELIResult result = nativeAt("GetIthNote", state_->model.notes, i, native);
  if (result == QIROResult::Ok) note = identifier(native, 0, "Note");
  return result;
}

VELIResult TableDocFeatureExporter::GetNameOfNote(const QIROIdentifier& note, QIROString& name) {
  VELIResult refusal;
  const FeatureNote* r =
      lookup("GetNameOfNote", state_->model.notes, note.GetNativePointer(), std::nullopt, refusal);
  if (r == nullptr) return refusal;
  return r->noteName ? answer(r->noteName, name) : VELIResult(QIROResult::Failure);
}

VELIResult TableDocFeatureExporter::GetNumberOfParametersInNote(const QIROIdentifier& note, int& n) {
  VELIResult refusal;
  const FeatureNote* r = lookup("GetNumberOfParametersInNote", state_->model.notes,
                                note.GetNativePointer(), std::nullopt, refusal);
  if (r == nullptr) return refusal;
  n = static_cast<int>(r->parameters.size());
  return QIROResult::Ok;
}

VELIResult TableDocFeatureExporter::GetIthParameterFromNote(const QIROIdentifier& note, int i,
                                                            QIROIdentifier& parameter) {
  VELIResult refusal;
  const FeatureNote* r =
      lookup("GetIthParameterFromNote", state_->model.notes, note.GetNativePointer(), i, refusal);
  if (r == nullptr) return refusal;
  if (!inRange(r->parameters, i)) return QIROResult::Failure;
  // Two indices are involved: i selects an entry in the note's list, and that entry is itself an
  // index into the model's parameter table. With a list of 2, 0, asking for i = 0 hands out the
  // parameter at position 2 of the table.
  const int index = r->parameters[static_cast<std::size_t>(i)];
  // An entry that points outside the parameter table, such as -1, fails here although
  // GetNumberOfParametersInNote still counts it. This lets a model describe a note with a broken
  // reference.
  if (!inRange(state_->model.parameters, index)) return QIROResult::Failure;
  parameter = identifier(state_->model.parameters[static_cast<std::size_t>(index)].native, 0, "Parameter");
  return QIROResult::Ok;
}

VELIResult TableDocFeatureExporter::GetParameterInfo(const QIROIdentifier& parameter, QIROString& name,
                                                     QIROString& value, int& valueType) {
  VELIResult refusal;
  const FeatureParameter* r = lookup("GetParameterInfo", state_->model.parameters,
                                     parameter.GetNativePointer(), std::nullopt, refusal);
  if (r == nullptr) return refusal;
  // These three fields are not optional, so once the parameter is found they are all written
  // together, even if the texts are empty.
  name = QIROString(r->name);
  value = QIROString(r->value);
  valueType = r->valueType;
  return QIROResult::Ok;
}

}  // namespace xtorv::test
