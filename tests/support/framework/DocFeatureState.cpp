/*
 * Keeps the log of received calls and the set of switched-off queries that decides whether a
 * source may go on to answer from the model. begin appends to the log first and looks for a
 * refusal second, so refused calls are counted too. The two setters accept only names from a fixed
 * list, while begin and count take a name as it comes.
 */
#include "support/framework/DocFeatureState.h"

#include <set>
#include <stdexcept>
#include <utility>

namespace xtorv::test {

namespace {

// A query newly given to a source has to be entered here as well, or the setters throw for it and
// no test can switch it off.
const std::set<std::string>& queryNames() {
  static const std::set<std::string> names = {
      // Document-feature exporter.
      "GetAttributeExporter", "DoPreProcess", "GetNumberOfWorkingCoordinateSystems",
      "GetWorkingCoordinateSystemAt", "GetMorphFromWorkingCoordinateSystem",
      "GetStateFromWorkingCoordinateSystem", "GetNumberOfSelectionSets", "GetIthSelectionSet",
      "GetSelectionSetState", "GetNoEntitiesForSelectionSet", "GetIthEntityFromSelectionSet",
      "GetNumberLayerFilters", "GetIthLayerFilter", "GetNumberOfLayersInLayerFilter",
      "GetIthLayerInLayerFilter", "GetLayerFilterType", "GetLayerFilterName",
      "GetIsLayerFilterCurrent", "GetCurrentLayer", "GetNumberOfGroups", "GetIthGroup",
      "GetNoEntitiesInGroup", "GetIthEntityFromGroup", "IsGroup", "GetNumberOfNotes", "GetIthNote",
      "GetNameOfNote", "GetNumberOfParametersInNote", "GetIthParameterFromNote", "GetParameterInfo",
      // Attribute exporter.
      "IsOrvaneExporter", "GetColor", "GetLayer", "GetName", "GetThickness", "GetPick", "GetShow",
      "GetLineType", "GetLayerColor", "GetLayerName", "GetLayerState"};
  return names;
}

void checkQuery(const std::string& query) {
  if (queryNames().count(query) == 0) {
    throw std::invalid_argument("not a query of the source: " + query);
  }
}

}  // namespace

DocFeatureState::DocFeatureState(DocFeatureModel featureModel) : model(std::move(featureModel)) {}

void DocFeatureState::setUnanswered(const std::string& query, VELIResult result) {
  checkQuery(query);
  unanswered_[query] = result;
}

void DocFeatureState::setAnswered(const std::string& query) {
  checkQuery(query);
  unanswered_.erase(query);
}

int DocFeatureState::count(const std::string& query) const {
  int n = 0;
  // The name is not checked here, so a misspelt one simply counts 0.
  for (const FeatureCall& call : calls) n += call.query == query ? 1 : 0;
  return n;
}

bool DocFeatureState::begin(const char* query, const void* native, std::optional<int> index,
                            VELIResult& refusal) {
  calls.push_back(FeatureCall{query, native, index});
  const auto found = unanswered_.find(query);
  if (found == unanswered_.end()) return true;
  // This is the only write to refusal; after a true answer it still holds whatever the caller put
  // there.
  refusal = found->second;
  return false;
}

}  // namespace xtorv::test
