/*
 * Answers attribute queries in two steps: a private begin function logs the call and finds the
 * record or layer, then the matching answer overload copies one optional field out. Queries by
 * identifier go through begin, those about the entity's own layer add a table lookup in
 * beginOwnLayer, and those by layer number go through beginLayer. The shared state holds the
 * model, the log and the refusals, so changes a test makes there take effect on the next query.
 * Outputs are written by answer alone, so a refused query leaves them untouched.
 */
#include "support/framework/FeatureAttributeExporter.h"

#include <utility>

#include "qiroovrel/QIROIdentifier.h"
#include "support/framework/SourceAnswers.h"

namespace xtorv::test {

FeatureAttributeExporter::FeatureAttributeExporter(std::shared_ptr<DocFeatureState> state)
    : state_(std::move(state)) {}

FeatureAttributeExporter::~FeatureAttributeExporter() = default;

bool FeatureAttributeExporter::begin(const char* query, const QIROIdentifier& entity,
                                     const SourceAttributes*& attributes, VELIResult& refusal) const {
  // The refusal test comes before the record lookup, so a query switched off by the test gives the
  // result chosen there even for an identifier that names no record.
  if (!state_->begin(query, entity.GetNativePointer(), std::nullopt, refusal)) return false;
  const SourceRecord* record = state_->model.find(entity.GetNativePointer());
  if (record == nullptr) {
    refusal = QIROResult::InvalidArgument;
    return false;
  }
  // This points into a record of the model's tables, so it must not be kept across a change to
  // them; the getters read it before they return.
  attributes = &record->attributes;
  return true;
}

bool FeatureAttributeExporter::beginOwnLayer(const char* query, const QIROIdentifier& entity,
                                             const SourceLayer*& layer, VELIResult& refusal) const {
  const SourceAttributes* a = nullptr;
  if (!begin(query, entity, a, refusal)) return false;
  // An unset layer attribute is turned into the end iterator, so that it and a number absent from
  // the table leave through the same NotFound. A record on layer 7 with only layers 1 and 2 in the
  // table is refused this way.
  const auto entry = a->layer ? state_->model.layers.find(*a->layer) : state_->model.layers.end();
  if (entry == state_->model.layers.end()) {
    refusal = QIROResult::NotFound;
    return false;
  }
  layer = &entry->second;
  return true;
}

bool FeatureAttributeExporter::beginLayer(const char* query, int layer, const SourceLayer*& found,
                                          VELIResult& refusal) const {
  // There is no identifier here, so the log entry carries a null native pointer and the layer
  // number as its index. That is what tells it from the identifier form of the same query name.
  if (!state_->begin(query, nullptr, layer, refusal)) return false;
  const auto entry = state_->model.layers.find(layer);
  if (entry == state_->model.layers.end()) {
    refusal = QIROResult::NotFound;
    return false;
  }
  found = &entry->second;
  return true;
}

bool FeatureAttributeExporter::IsOrvaneExporter() const {
  VELIResult refusal;
  // Called for its log entry alone. A bool cannot carry a refusal, so the model's flag is returned
  // even when this query is set unanswered.
  state_->begin("IsOrvaneExporter", nullptr, std::nullopt, refusal);
  return state_->model.orvaneAttributes;
}

VELIResult FeatureAttributeExporter::GetColor(const QIROIdentifier& entity, double* rgba) {
  const SourceAttributes* a = nullptr;
  VELIResult refusal;
  // The pointer a is set only when begin succeeds, and the conditional keeps it from being read
  // otherwise. The other getters follow the same pattern.
  return begin("GetColor", entity, a, refusal) ? answer(a->colour, rgba) : refusal;
}

VELIResult FeatureAttributeExporter::GetLayer(const QIROIdentifier& entity, int& layer) {
  const SourceAttributes* a = nullptr;
  VELIResult refusal;
  return begin("GetLayer", entity, a, refusal) ? answer(a->layer, layer) : refusal;
}

VELIResult FeatureAttributeExporter::GetName(const QIROIdentifier& entity, QIROString& name) {
  const SourceAttributes* a = nullptr;
  VELIResult refusal;
  return begin("GetName", entity, a, refusal) ? answer(a->name, name) : refusal;
}

VELIResult FeatureAttributeExporter::GetThickness(const QIROIdentifier& entity, double& thickness) {
  const SourceAttributes* a = nullptr;
  VELIResult refusal;
  return begin("GetThickness", entity, a, refusal) ? answer(a->thickness, thickness) : refusal;
}

VELIResult FeatureAttributeExporter::GetPick(const QIROIdentifier& entity, bool& pick) {
  const SourceAttributes* a = nullptr;
  VELIResult refusal;
  return begin("GetPick", entity, a, refusal) ? answer(a->pick, pick) : refusal;
}

VELIResult FeatureAttributeExporter::GetShow(const QIROIdentifier& entity, bool& show) {
  const SourceAttributes* a = nullptr;
  VELIResult refusal;
  return begin("GetShow", entity, a, refusal) ? answer(a->show, show) : refusal;
}

VELIResult FeatureAttributeExporter::GetLineType(const QIROIdentifier& entity, int& lineType) {
  const SourceAttributes* a = nullptr;
  VELIResult refusal;
  return begin("GetLineType", entity, a, refusal) ? answer(a->lineType, lineType) : refusal;
}

VELIResult FeatureAttributeExporter::GetLayerColor(const QIROIdentifier& entity, double* rgba) {
  const SourceLayer* layer = nullptr;
  VELIResult refusal;
  // Logged once, under this name only: the step through the record's layer attribute does not
  // appear as a GetLayer call.
  return beginOwnLayer("GetLayerColor", entity, layer, refusal) ? answer(layer->colour, rgba) : refusal;
}

VELIResult FeatureAttributeExporter::GetLayerName(const QIROIdentifier& entity, QIROString& name) {
  const SourceLayer* layer = nullptr;
  VELIResult refusal;
  return beginOwnLayer("GetLayerName", entity, layer, refusal) ? answer(layer->name, name) : refusal;
}

VELIResult FeatureAttributeExporter::GetLayerState(const QIROIdentifier& entity, bool& current) {
  const SourceLayer* layer = nullptr;
  VELIResult refusal;
  return beginOwnLayer("GetLayerState", entity, layer, refusal) ? answer(layer->current, current)
                                                                : refusal;
}

VELIResult FeatureAttributeExporter::GetLayerColor(int layer, double* rgba) {
  const SourceLayer* found = nullptr;
  VELIResult refusal;
  return beginLayer("GetLayerColor", layer, found, refusal) ? answer(found->colour, rgba) : refusal;
}

VELIResult FeatureAttributeExporter::GetLayerName(int layer, QIROString& name) {
  const SourceLayer* found = nullptr;
  VELIResult refusal;
  return beginLayer("GetLayerName", layer, found, refusal) ? answer(found->name, name) : refusal;
}

VELIResult FeatureAttributeExporter::GetLayerState(int layer, bool& current) {
  const SourceLayer* found = nullptr;
  VELIResult refusal;
  return beginLayer("GetLayerState", layer, found, refusal) ? answer(found->current, current)
                                                           : refusal;
}

}  // namespace xtorv::test
