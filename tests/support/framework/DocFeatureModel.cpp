/*
 * Builds a feature model in memory, one table per kind of record. Each add method appends a
 * record, fills it in place and returns its index in that table, which is how callers refer to it
 * later. Every record also gets a native handle when it is appended, and find goes from such a
 * handle back to the record.
 */
#include "support/framework/DocFeatureModel.h"

#include <utility>

namespace xtorv::test {

DocFeatureModel::DocFeatureModel() = default;

// The returned reference points into the vector, so it holds only until the next append to the
// same table, which may move the records.
template <class Record>
Record& DocFeatureModel::append(std::vector<Record>& table) {
  // Made in place: the records are filled after they are in their table.
  table.emplace_back();
  table.back().native = newNative();
  return table.back();
}

namespace {

template <class Record>
int lastIndex(const std::vector<Record>& table) {
  // Called after an append, so the table is not empty; the first record gets index 0.
  return static_cast<int>(table.size()) - 1;
}

}  // namespace

int DocFeatureModel::addWcs(const Vec3& translation, bool active) {
  FeatureWcs& record = append(workingCoordinateSystems);
  record.placement->translation = translation;
  record.active = active;
  return lastIndex(workingCoordinateSystems);
}

int DocFeatureModel::addSelectionSet(const std::string& name, std::vector<void*> members,
                                     bool current) {
  FeatureSelectionSet& record = append(selectionSets);
  record.attributes.name = name;
  record.members = std::move(members);
  record.current = current;
  return lastIndex(selectionSets);
}

int DocFeatureModel::addLayerFilter(const std::string& name, int type,
                                    std::vector<std::optional<int>> layerNumbers) {
  FeatureLayerFilter& record = append(layerFilters);
  record.filterName = name;
  record.type = type;
  record.layers = std::move(layerNumbers);
  return lastIndex(layerFilters);
}

int DocFeatureModel::addGroup(std::vector<void*> members) {
  append(groups).members = std::move(members);
  return lastIndex(groups);
}

int DocFeatureModel::addNote(const std::string& name) {
  append(notes).noteName = name;
  return lastIndex(notes);
}

int DocFeatureModel::addParameter(int note, const std::string& name, const std::string& value,
                                  int valueType) {
  FeatureParameter& record = append(parameters);
  record.name = name;
  record.value = value;
  record.valueType = valueType;
  const int parameter = lastIndex(parameters);
  // A note index out of range, such as -1 or 2 when there are two notes, still adds the parameter
  // but attaches it to no note.
  if (note >= 0 && note < static_cast<int>(notes.size())) {
    // The note stores the parameter's index, not its address, so growth of the parameter table
    // does not break the link.
    notes[static_cast<std::size_t>(note)].parameters.push_back(parameter);
  }
  return parameter;
}

const SourceRecord* DocFeatureModel::find(const void* native) const {
  // The cast only hands the tables to findIn as non-const; the record found goes back to the
  // caller as const.
  auto& self = const_cast<DocFeatureModel&>(*this);
  if (const SourceRecord* r = findIn(self.workingCoordinateSystems, native)) return r;
  if (const SourceRecord* r = findIn(self.selectionSets, native)) return r;
  if (const SourceRecord* r = findIn(self.layerFilters, native)) return r;
  if (const SourceRecord* r = findIn(self.groups, native)) return r;
  if (const SourceRecord* r = findIn(self.parameters, native)) return r;
  // Notes are searched last, so their result is returned as it is, found or not.
  return findIn(self.notes, native);
}

}  // namespace xtorv::test
