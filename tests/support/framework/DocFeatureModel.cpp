#include "support/framework/DocFeatureModel.h"

#include <utility>

namespace xtorv::test {

DocFeatureModel::DocFeatureModel() = default;

template <class Record>
int DocFeatureModel::append(std::vector<Record>& table, Record record) {
  if (record.native == nullptr) record.native = newNative();
  table.push_back(std::move(record));
  return static_cast<int>(table.size()) - 1;
}

int DocFeatureModel::addWcs(const Vec3& translation, bool active) {
  FeatureWcs record;
  record.placement->translation = translation;
  record.active = active;
  return append(workingCoordinateSystems, std::move(record));
}

int DocFeatureModel::addSelectionSet(const std::string& name, std::vector<void*> members,
                                     bool current) {
  FeatureSelectionSet record;
  record.attributes.name = name;
  record.members = std::move(members);
  record.current = current;
  return append(selectionSets, std::move(record));
}

int DocFeatureModel::addLayerFilter(const std::string& name, int type,
                                    std::vector<std::optional<int>> layerNumbers) {
  FeatureLayerFilter record;
  record.filterName = name;
  record.type = type;
  record.layers = std::move(layerNumbers);
  return append(layerFilters, std::move(record));
}

int DocFeatureModel::addGroup(std::vector<void*> members) {
  FeatureGroup record;
  record.members = std::move(members);
  return append(groups, std::move(record));
}

int DocFeatureModel::addNote(const std::string& name) {
  FeatureNote record;
  record.noteName = name;
  return append(notes, std::move(record));
}

int DocFeatureModel::addParameter(int note, const std::string& name, const std::string& value,
                                  int valueType) {
  FeatureParameter record;
  record.name = name;
  record.value = value;
  record.valueType = valueType;
  const int parameter = append(parameters, std::move(record));
  if (note >= 0 && note < static_cast<int>(notes.size())) {
    notes[static_cast<std::size_t>(note)].parameters.push_back(parameter);
  }
  return parameter;
}

const SourceRecord* DocFeatureModel::find(const void* native) const {
  auto& self = const_cast<DocFeatureModel&>(*this);
  if (const SourceRecord* r = findIn(self.workingCoordinateSystems, native)) return r;
  if (const SourceRecord* r = findIn(self.selectionSets, native)) return r;
  if (const SourceRecord* r = findIn(self.layerFilters, native)) return r;
  if (const SourceRecord* r = findIn(self.groups, native)) return r;
  if (const SourceRecord* r = findIn(self.parameters, native)) return r;
  return findIn(self.notes, native);
}

}  // namespace xtorv::test
