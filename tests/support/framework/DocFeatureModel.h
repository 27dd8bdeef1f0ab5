#pragma once
// The in-memory model behind the table-driven document-feature source (TableDocFeatureExporter):
// the working coordinate systems, selection sets, layer filters, associative groups and notes
// that a document-feature exporter hands out, what its attribute exporter says about each of them
// and the layers it describes by number. Every answer a query gives is a field here, so a test
// makes bad input by changing one field of a good model.
//
// An std::optional field that is empty makes its query fail for that feature (0x1000001, output
// untouched). Lists answer their count and items.
//
// Native pointers: every record gets one when it is added, unique among all models of the process
// and stable while the model lives; it is the feature handle or the identifier's native pointer
// the source hands out. Members of selection sets and groups are native pointers of whatever the
// test wants them to name (entities of another source, linked in a document's linker, or the
// native of a group of this model, which makes the member a nested group). A test may set any
// record's native to another pointer, null included.
#include <array>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "support/framework/SourceModel.h"

namespace xtorv::test {

// A placement: p' = scale * (affine * p) + translation, affine given row by row.
struct FeaturePlacement {
  std::array<double, 9> affine{1.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 1.0};
  Vec3 translation{};
  double scale = 1.0;
};

struct FeatureWcs : SourceRecord {
  std::optional<FeaturePlacement> placement = FeaturePlacement{};
  std::optional<bool> active = false;
};

struct FeatureSelectionSet : SourceRecord {
  std::vector<void*> members;
  std::optional<bool> current = false;
};

struct FeatureLayerFilter : SourceRecord {
  std::optional<std::string> filterName;
  std::optional<int> type = 1;
  std::optional<bool> current = false;
  // The layer numbers; an empty entry makes the member query of that position fail.
  std::vector<std::optional<int>> layers;
};

struct FeatureGroup : SourceRecord {
  std::vector<void*> members;
  // Handed out by GetIthGroup; a group that is only some group's member is not listed.
  bool listed = true;
};

struct FeatureParameter : SourceRecord {
  std::string name;
  std::string value;
  int valueType = 0;
};

struct FeatureNote : SourceRecord {
  std::optional<std::string> noteName;
  std::vector<int> parameters;  // into the model's parameters
};

class DocFeatureModel {
public:
  DocFeatureModel();

  std::vector<FeatureWcs> workingCoordinateSystems;
  std::vector<FeatureSelectionSet> selectionSets;
  std::vector<FeatureLayerFilter> layerFilters;
  std::vector<FeatureGroup> groups;
  std::vector<FeatureParameter> parameters;
  std::vector<FeatureNote> notes;
  // GetLayerName, GetLayerColor, GetLayerState by layer number (and by identifier, through the
  // feature's layer attribute).
  std::map<int, SourceLayer> layers;
  // GetCurrentLayer; it fails while empty.
  std::optional<int> currentLayer;
  // IsOrvaneExporter of the attribute exporter, and whether GetAttributeExporter hands one out.
  bool orvaneAttributes = true;
  bool hasAttributeExporter = true;

  // Each new record gets a new native pointer; the answer is its index.
  int addWcs(const Vec3& translation, bool active);
  int addSelectionSet(const std::string& name, std::vector<void*> members, bool current);
  int addLayerFilter(const std::string& name, int type, std::vector<std::optional<int>> layers);
  int addGroup(std::vector<void*> members);
  int addNote(const std::string& name);
  // The parameter joins the note's list.
  int addParameter(int note, const std::string& name, const std::string& value, int valueType);

  // The record of any table whose native pointer is `native`, or null (null never matches).
  const SourceRecord* find(const void* native) const;
  // The record of that table whose native pointer is `native`, or null.
  template <class Record>
  static Record* findIn(std::vector<Record>& table, const void* native) {
    if (native == nullptr) return nullptr;
    for (Record& record : table) {
      if (record.native == native) return &record;
    }
    return nullptr;
  }
  // A native pointer no other record of any model has.
  void* newNative() { return natives_.newNative(); }

private:
  // A new record with a new native pointer at the end of the table.
  template <class Record>
  Record& append(std::vector<Record>& table);

  // Hands out the native pointers (the B-rep model's own supply, so none is ever shared).
  SourceModel natives_;
};

}  // namespace xtorv::test
