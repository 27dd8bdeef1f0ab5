#pragma once
// The table-driven document-feature source: a document-feature exporter that answers every query
// from a DocFeatureModel, with an attribute exporter over the same model (GetAttributeExporter
// hands it out unless the model says there is none). Every call of the two is logged in order,
// and any query can be told to stay unanswered, so that a test sees what an importer asks and
// how it copes with a source that does not answer. It stands in for the document-feature side of
// any source system, with notes, parameters and failures that the kernel's own exporter never
// gives.
//
// Answers: a handle or identifier that names no record of the table the query reads gives
// 0x100000b; an index out of range, an empty optional field or an empty layer entry gives
// 0x1000001; outputs are written only with 0. Feature handles are the records' native pointers;
// identifiers carry the native pointer, the framework type (QIRODocumentFeatureTypeAssociativeGroup
// for groups and their members, 0 for notes and parameters), this exporter and a type text
// ("Group", "Member", "Note", "Parameter"), without a cast. IsGroup is true for the native of a
// group record.
//
// Reference counted like every representation: make it with new and hold it through a handle.
// The document is borrowed and must outlive the exporter. Used on one thread.
#include <memory>
#include <string>

#include "support/framework/DocFeatureState.h"
#include "qiroovrel/QIRODocumentFeatureExporter.h"

namespace xtorv::test {

class FeatureAttributeExporter;

class TableDocFeatureExporter : public QIRODocumentFeatureExporter {
public:
  TableDocFeatureExporter(QIRODocument* document, DocFeatureModel model);
  ~TableDocFeatureExporter() override;

  // The model answers are read from at each call: change it to change the answers.
  DocFeatureModel& model() { return state_->model; }
  DocFeatureState& state() { return *state_; }
  void setUnanswered(const std::string& query, VELIResult result = QIROResult::Failure) {
    state_->setUnanswered(query, result);
  }
  FeatureAttributeExporter* attributeExporter() const { return attributes_.get(); }

  VELIResult GetAttributeExporter(QIROAttributeExporter*& exporter) override;
  VELIResult DoPreProcess() override;

  VELIResult GetNumberOfWorkingCoordinateSystems(int& n) override;
  VELIResult GetWorkingCoordinateSystemAt(int i, void*& wcs) override;
  VELIResult GetMorphFromWorkingCoordinateSystem(void* wcs, QIROMorph3D& morph) override;
  VELIResult GetStateFromWorkingCoordinateSystem(void* wcs, bool& active) override;
  VELIResult GetNumberOfSelectionSets(int& n) override;
  VELIResult GetIthSelectionSet(int i, void*& set) override;
  VELIResult GetSelectionSetState(void*& set, bool& current) override;
  VELIResult GetNoEntitiesForSelectionSet(void* set, int& n) override;
  VELIResult GetIthEntityFromSelectionSet(void* set, int i, void*& member) override;
  VELIResult GetNumberLayerFilters(int& n) override;
  VELIResult GetIthLayerFilter(int i, void*& filter) override;
  VELIResult GetNumberOfLayersInLayerFilter(void*& filter, int& n) override;
  VELIResult GetIthLayerInLayerFilter(void*& filter, int i, int& layer) override;
  VELIResult GetLayerFilterType(void*& filter, QIRO_LayerFilterType& type) override;
  VELIResult GetLayerFilterName(void*& filter, QIROString& name) override;
  VELIResult GetIsLayerFilterCurrent(void*& filter, bool& current) override;
  VELIResult GetCurrentLayer(int& layer) override;
  VELIResult GetNumberOfGroups(int& n) override;
  VELIResult GetIthGroup(int i, QIROIdentifier& group) override;
  VELIResult GetNoEntitiesInGroup(const QIROIdentifier& group, int& n) override;
  VELIResult GetIthEntityFromGroup(const QIROIdentifier& group, int i, QIROIdentifier& member) override;
  bool IsGroup(const QIROIdentifier& id) override;
  VELIResult GetNumberOfNotes(int& n) override;
  VELIResult GetIthNote(int i, QIROIdentifier& note) override;
  VELIResult GetNameOfNote(const QIROIdentifier& note, QIROString& name) override;
  VELIResult GetNumberOfParametersInNote(const QIROIdentifier& note, int& n) override;
  VELIResult GetIthParameterFromNote(const QIROIdentifier& note, int i,
                                     QIROIdentifier& parameter) override;
  VELIResult GetParameterInfo(const QIROIdentifier& parameter, QIROString& name, QIROString& value,
                              int& valueType) override;

private:
  bool begin(const char* query, const void* native, std::optional<int> index, VELIResult& refusal);
  // Logs the call; the record of the table that native names, else null with `refusal` set.
  template <class Record>
  Record* lookup(const char* query, std::vector<Record>& table, const void* native,
                 std::optional<int> index, VELIResult& refusal);
  template <class Record>
  VELIResult countOf(const char* query, const std::vector<Record>& table, int& n);
  // The native pointer of entry i of the table.
  template <class Record>
  VELIResult nativeAt(const char* query, const std::vector<Record>& table, int i, void*& native);
  QIROIdentifier identifier(void* native, int type, const char* typeText);

  std::shared_ptr<DocFeatureState> state_;
  std::unique_ptr<FeatureAttributeExporter> attributes_;
};

}  // namespace xtorv::test
