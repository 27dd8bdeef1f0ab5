/*
 * Answers attribute and layer queries from a model held in a SourceState that is shared with the
 * exporter that creates this one. Apart from IsOrvaneExporter, which logs directly, each query
 * passes one of three private gates that record the call and may end it with a refusal code,
 * returned at once. Past the gate, entity queries read optional fields of the record found by
 * native pointer, layer queries read the layer table, and queries without model data go to the
 * framework base class. This code writes output arguments only after the gate and the lookups have
 * succeeded.
 */
#include "support/framework/TableAttributeExporter.h"

#include <string>
#include <utility>

#include "support/framework/SourceAnswers.h"

namespace xtorv::test {

// Keeps a share of the state, so the model and the call log live at least as long as this
// exporter. The pointer must not be null, because the gates dereference it directly.
TableAttributeExporter::TableAttributeExporter(std::shared_ptr<SourceState> state)
    : state_(std::move(state)) {}

TableAttributeExporter::~TableAttributeExporter() = default;

// Gate for queries answered from a record's attributes. The caller may use the attributes pointer
// only when this returns true; on false it must return the refusal as its own result.
bool TableAttributeExporter::begin(const char* query, const QIROIdentifier& entity,
                                   const SourceAttributes*& attributes, VELIResult& refusal) const {
  // Logging comes before the lookup, so a query about an unknown entity is still recorded. There
  // is no index to log, hence nullopt.
  if (!state_->begin(SourceInterface::Attribute, query, &entity, std::nullopt, refusal)) {
    return false;
  }
  // The lookup has two steps: find turns the native pointer into a reference, and record turns
  // that into the record or null. The kind of the record is not checked, so a face and an edge are
  // served by the same query.
  const SourceRecord* record = state_->model.record(state_->model.find(entity.GetNativePointer()));
  if (record == nullptr) {
    refusal = QIROResult::InvalidArgument;
    return false;
  }
  // This points into the model and is no copy, so it is valid only while the record stays where it
  // is.
  attributes = &record->attributes;
  return true;
}

// Gate for queries by layer number. The number is logged in the index slot with no entity, which
// tells these calls apart in the log from entity overloads of the same name. An unknown layer
// gives NotFound, whereas an unknown entity gives InvalidArgument.
bool TableAttributeExporter::beginLayer(const char* query, int layer, const SourceLayer*& found,
                                        VELIResult& refusal) const {
  if (!state_->begin(SourceInterface::Attribute, query, nullptr, layer, refusal)) return false;
  // Looked up with find so that asking for a missing layer does not add an entry to the table.
  const auto entry = state_->model.layers.find(layer);
  if (entry == state_->model.layers.end()) {
    refusal = QIROResult::NotFound;
    return false;
  }
  found = &entry->second;
  return true;
}

// Gate for queries the model holds no data for. It only logs and never looks the entity up, so an
// identifier that names no record still reaches the base class. The entity is a pointer because
// ReleaseAlias has none to pass.
bool TableAttributeExporter::beginUnmodelled(const char* query, const QIROIdentifier* entity,
                                             VELIResult& refusal) const {
  return state_->begin(SourceInterface::Attribute, query, entity, std::nullopt, refusal);
}

// Returns a plain bool, so a refusal has no way out: the call is logged, the result of begin is
// dropped, and the model's value is returned either way.
bool TableAttributeExporter::IsOrvaneExporter() const {
  VELIResult refusal;
  state_->begin(SourceInterface::Attribute, "IsOrvaneExporter", nullptr, std::nullopt, refusal);
  return state_->model.orvaneAttributes;
}

// The usual shape of a modelled query: gate, then answer, which takes the optional field and the
// output. A record without a colour is thus reported differently from an identifier without a
// record.
VELIResult TableAttributeExporter::GetColor(const QIROIdentifier& entity, double* rgba) {
  const SourceAttributes* a = nullptr;
  VELIResult refusal;
  if (!begin("GetColor", entity, a, refusal)) return refusal;
  return answer(a->colour, rgba);
}

VELIResult TableAttributeExporter::GetLayer(const QIROIdentifier& entity, int& layer) {
  const SourceAttributes* a = nullptr;
  VELIResult refusal;
  if (!begin("GetLayer", entity, a, refusal)) return refusal;
  return answer(a->layer, layer);
}

VELIResult TableAttributeExporter::GetName(const QIROIdentifier& entity, QIROString& name) {
  const SourceAttributes* a = nullptr;
  VELIResult refusal;
  if (!begin("GetName", entity, a, refusal)) return refusal;
  return answer(a->name, name);
}

VELIResult TableAttributeExporter::GetThickness(const QIROIdentifier& entity, double& thickness) {
  const SourceAttributes* a = nullptr;
  VELIResult refusal;
  if (!begin("GetThickness", entity, a, refusal)) return refusal;
  return answer(a->thickness, thickness);
}

VELIResult TableAttributeExporter::GetPick(const QIROIdentifier& entity, bool& pick) {
  const SourceAttributes* a = nullptr;
  VELIResult refusal;
  if (!begin("GetPick", entity, a, refusal)) return refusal;
  return answer(a->pick, pick);
}

VELIResult TableAttributeExporter::GetShow(const QIROIdentifier& entity, bool& show) {
  const SourceAttributes* a = nullptr;
  VELIResult refusal;
  if (!begin("GetShow", entity, a, refusal)) return refusal;
  return answer(a->show, show);
}

// Follows the usual shape of an unmodelled query: log first, then let the base class decide both
// the result and the output. A refused call never reaches the base.
VELIResult TableAttributeExporter::GetSuppressed(const QIROIdentifier& entity, bool& suppressed) {
  VELIResult refusal;
  if (!beginUnmodelled("GetSuppressed", &entity, refusal)) return refusal;
  return QIROOVRAttributeExporter::GetSuppressed(entity, suppressed);
}

// Reads the same field as GetID but is logged as GetId, a name it shares with the string overload
// below. A count of GetId calls therefore covers both overloads.
VELIResult TableAttributeExporter::GetId(const QIROIdentifier& entity, int& id) {
  const SourceAttributes* a = nullptr;
  VELIResult refusal;
  if (!begin("GetId", entity, a, refusal)) return refusal;
  return answer(a->id, id);
}

// Gives the integer id as decimal text, so an id of 42 becomes "42". The model has no separate
// string id.
VELIResult TableAttributeExporter::GetId(const QIROIdentifier& entity, QIROString& id) {
  const SourceAttributes* a = nullptr;
  VELIResult refusal;
  if (!begin("GetId", entity, a, refusal)) return refusal;
  // Tested here because the value must be converted before it is handed out, so the optional
  // cannot simply go through answer.
  if (!a->id) return QIROResult::NotFound;
  id = QIROString(std::to_string(*a->id));
  return QIROResult::Ok;
}

VELIResult TableAttributeExporter::GetCurrentState(const QIROIdentifier& entity, bool& current) {
  VELIResult refusal;
  if (!beginUnmodelled("GetCurrentState", &entity, refusal)) return refusal;
  return QIROOVRAttributeExporter::GetCurrentState(entity, current);
}

// All six outputs are left to the base class; nothing is filled in here when the call is refused.
VELIResult TableAttributeExporter::GetLineStyle(
    const QIROIdentifier& entity, QIRO_Attribute_Line_Font& font, QIRO_Attribute_Line_Cap& startCap,
    QIRO_Attribute_Line_Cap& endCap, QIRO_Attribute_Line_Join& join,
    QIRO_Attribute_Line_Cap& dashStartCap, QIRO_Attribute_Line_Cap& dashEndCap) {
  VELIResult refusal;
  if (!beginUnmodelled("GetLineStyle", &entity, refusal)) return refusal;
  return QIROOVRAttributeExporter::GetLineStyle(entity, font, startCap, endCap, join, dashStartCap,
                                                dashEndCap);
}

VELIResult TableAttributeExporter::GetLineWeight(const QIROIdentifier& entity, int& weight) {
  VELIResult refusal;
  if (!beginUnmodelled("GetLineWeight", &entity, refusal)) return refusal;
  return QIROOVRAttributeExporter::GetLineWeight(entity, weight);
}

VELIResult TableAttributeExporter::GetFillPattern(const QIROIdentifier& entity,
                                                  QIRO_Attribute_Fill_Pattern& pattern) {
  VELIResult refusal;
  if (!beginUnmodelled("GetFillPattern", &entity, refusal)) return refusal;
  return QIROOVRAttributeExporter::GetFillPattern(entity, pattern);
}

VELIResult TableAttributeExporter::GetPenPattern(const QIROIdentifier& entity,
                                                 QIRO_Attribute_Pen_Pattern& pattern) {
  VELIResult refusal;
  if (!beginUnmodelled("GetPenPattern", &entity, refusal)) return refusal;
  return QIROOVRAttributeExporter::GetPenPattern(entity, pattern);
}

VELIResult TableAttributeExporter::GetOverlapControl(const QIROIdentifier& entity,
                                                     QIRO_Attribute_Overlap_Control& control) {
  VELIResult refusal;
  if (!beginUnmodelled("GetOverlapControl", &entity, refusal)) return refusal;
  return QIROOVRAttributeExporter::GetOverlapControl(entity, control);
}

VELIResult TableAttributeExporter::GetMaterialProperties(const QIROIdentifier& entity,
                                                         double* properties) {
  VELIResult refusal;
  if (!beginUnmodelled("GetMaterialProperties", &entity, refusal)) return refusal;
  return QIROOVRAttributeExporter::GetMaterialProperties(entity, properties);
}

VELIResult TableAttributeExporter::GetPlaneUnboundedness(const QIROIdentifier& entity,
                                                         bool& unbounded) {
  const SourceAttributes* a = nullptr;
  VELIResult refusal;
  if (!begin("GetPlaneUnboundedness", entity, a, refusal)) return refusal;
  return answer(a->planeUnbounded, unbounded);
}

// The two unnamed identifiers, context and component, are never written, so callers keep whatever
// they passed in. The count and the array are set together, and only on success.
VELIResult TableAttributeExporter::GetAlias(const QIROIdentifier& entity, QIROIdentifier&,
                                            QIROIdentifier&, int& count, QIROString*& aliases) {
  const SourceAttributes* a = nullptr;
  VELIResult refusal;
  if (!begin("GetAlias", entity, a, refusal)) return refusal;
  // An empty list is reported as NotFound, so success always means at least one alias and an array
  // to release.
  if (a->aliases.empty()) return QIROResult::NotFound;
  // The caller owns this array until it hands it to ReleaseAlias. It must stay an array new to
  // match how it is freed.
  aliases = new QIROString[a->aliases.size()];
  for (std::size_t i = 0; i < a->aliases.size(); ++i) aliases[i] = QIROString(a->aliases[i]);
  count = static_cast<int>(a->aliases.size());
  return QIROResult::Ok;
}

// Leaves the freeing to the base class. No entity is logged, since the call receives only the
// array and its count; when it is refused, both are left as they are.
VELIResult TableAttributeExporter::ReleaseAlias(int& count, QIROString*& aliases) {
  VELIResult refusal;
  if (!beginUnmodelled("ReleaseAlias", nullptr, refusal)) return refusal;
  return QIROOVRAttributeExporter::ReleaseAlias(count, aliases);
}

// Unlike the other modelled queries, this one does not fail on an unset field: it falls back to
// the pointer inside the identifier.
VELIResult TableAttributeExporter::GetNativePointer(const QIROIdentifier& entity, void*& native) {
  const SourceAttributes* a = nullptr;
  VELIResult refusal;
  if (!begin("GetNativePointer", entity, a, refusal)) return refusal;
  // The override lets a model report a pointer other than the one its record is found by.
  native = a->nativePointer ? *a->nativePointer : entity.GetNativePointer();
  return QIROResult::Ok;
}

VELIResult TableAttributeExporter::GetBlink(const QIROIdentifier& entity, bool& blink) {
  VELIResult refusal;
  if (!beginUnmodelled("GetBlink", &entity, refusal)) return refusal;
  return QIROOVRAttributeExporter::GetBlink(entity, blink);
}

// Goes in two steps, from the entity to its layer number and from there to the layer table. With
// layer 5 on the entity, the colour comes from entry 5, not from the entity's own colour.
VELIResult TableAttributeExporter::GetLayerColor(const QIROIdentifier& entity, double* rgba) {
  const SourceAttributes* a = nullptr;
  VELIResult refusal;
  if (!begin("GetLayerColor", entity, a, refusal)) return refusal;
  if (!a->layer) return QIROResult::NotFound;
  // The number on a record need not have an entry in the table; such a layer is answered as
  // NotFound, just like an entity without a layer.
  const auto entry = state_->model.layers.find(*a->layer);
  if (entry == state_->model.layers.end()) return QIROResult::NotFound;
  return answer(entry->second.colour, rgba);
}

VELIResult TableAttributeExporter::GetSetColor(const QIROIdentifier& entity, double* rgba) {
  VELIResult refusal;
  if (!beginUnmodelled("GetSetColor", &entity, refusal)) return refusal;
  return QIROOVRAttributeExporter::GetSetColor(entity, rgba);
}

VELIResult TableAttributeExporter::GetXNeutralId(const QIROIdentifier& entity, QIROString& id) {
  VELIResult refusal;
  if (!beginUnmodelled("GetXNeutralId", &entity, refusal)) return refusal;
  return QIROOVRAttributeExporter::GetXNeutralId(entity, id);
}

VELIResult TableAttributeExporter::GetXNeutralFaceId(const QIROIdentifier& entity, QIROString& id) {
  VELIResult refusal;
  if (!beginUnmodelled("GetXNeutralFaceId", &entity, refusal)) return refusal;
  return QIROOVRAttributeExporter::GetXNeutralFaceId(entity, id);
}

VELIResult TableAttributeExporter::GetStepProductId(const QIROIdentifier& entity, QIROString& id) {
  VELIResult refusal;
  if (!beginUnmodelled("GetStepProductId", &entity, refusal)) return refusal;
  return QIROOVRAttributeExporter::GetStepProductId(entity, id);
}

VELIResult TableAttributeExporter::GetQuiltraMq4MockupSolid(const QIROIdentifier& entity,
                                                            bool& mockup) {
  VELIResult refusal;
  if (!beginUnmodelled("GetQuiltraMq4MockupSolid", &entity, refusal)) return refusal;
  return QIROOVRAttributeExporter::GetQuiltraMq4MockupSolid(entity, mockup);
}

VELIResult TableAttributeExporter::GetVdaPSETIdentifier(const QIROIdentifier& entity,
                                                        QIROString& id) {
  const SourceAttributes* a = nullptr;
  VELIResult refusal;
  if (!begin("GetVdaPSETIdentifier", entity, a, refusal)) return refusal;
  return answer(a->psetIdentifier, id);
}

VELIResult TableAttributeExporter::GetVdaMDIIdentifier(const QIROIdentifier& entity,
                                                       QIROString& id) {
  const SourceAttributes* a = nullptr;
  VELIResult refusal;
  if (!begin("GetVdaMDIIdentifier", entity, a, refusal)) return refusal;
  return answer(a->mdiIdentifier, id);
}

VELIResult TableAttributeExporter::GetPID(const QIROIdentifier& entity, QIROString& id) {
  const SourceAttributes* a = nullptr;
  VELIResult refusal;
  if (!begin("GetPID", entity, a, refusal)) return refusal;
  return answer(a->pid, id);
}

VELIResult TableAttributeExporter::GetPName(const QIROIdentifier& entity, QIROString& name) {
  const SourceAttributes* a = nullptr;
  VELIResult refusal;
  if (!begin("GetPName", entity, a, refusal)) return refusal;
  return answer(a->pname, name);
}

VELIResult TableAttributeExporter::GetAlias2(const QIROIdentifier& entity, QIROString& alias) {
  VELIResult refusal;
  if (!beginUnmodelled("GetAlias2", &entity, refusal)) return refusal;
  return QIROOVRAttributeExporter::GetAlias2(entity, alias);
}

VELIResult TableAttributeExporter::GetSurfaceUnboundedness(const QIROIdentifier& entity,
                                                           bool& unbounded) {
  const SourceAttributes* a = nullptr;
  VELIResult refusal;
  if (!begin("GetSurfaceUnboundedness", entity, a, refusal)) return refusal;
  return answer(a->surfaceUnbounded, unbounded);
}

// Same log name as the entity overload, but here the layer number is given directly and no record
// is consulted.
VELIResult TableAttributeExporter::GetLayerColor(int layer, double* rgba) {
  const SourceLayer* found = nullptr;
  VELIResult refusal;
  if (!beginLayer("GetLayerColor", layer, found, refusal)) return refusal;
  return answer(found->colour, rgba);
}

VELIResult TableAttributeExporter::GetLayerName(int layer, QIROString& name) {
  const SourceLayer* found = nullptr;
  VELIResult refusal;
  if (!beginLayer("GetLayerName", layer, found, refusal)) return refusal;
  return answer(found->name, name);
}

// Only the entity passes a gate. The layer is looked up directly instead of through beginLayer,
// which would log a second call for one query.
VELIResult TableAttributeExporter::GetLayerName(const QIROIdentifier& entity, QIROString& name) {
  const SourceAttributes* a = nullptr;
  VELIResult refusal;
  if (!begin("GetLayerName", entity, a, refusal)) return refusal;
  if (!a->layer) return QIROResult::NotFound;
  const auto entry = state_->model.layers.find(*a->layer);
  if (entry == state_->model.layers.end()) return QIROResult::NotFound;
  return answer(entry->second.name, name);
}

VELIResult TableAttributeExporter::GetLayerState(int layer, bool& current) {
  const SourceLayer* found = nullptr;
  VELIResult refusal;
  if (!beginLayer("GetLayerState", layer, found, refusal)) return refusal;
  return answer(found->current, current);
}

// Reports the state of the layer the entity is on, with NotFound both for an entity without a
// layer and for a layer without an entry.
VELIResult TableAttributeExporter::GetLayerState(const QIROIdentifier& entity, bool& current) {
  const SourceAttributes* a = nullptr;
  VELIResult refusal;
  if (!begin("GetLayerState", entity, a, refusal)) return refusal;
  if (!a->layer) return QIROResult::NotFound;
  const auto entry = state_->model.layers.find(*a->layer);
  if (entry == state_->model.layers.end()) return QIROResult::NotFound;
  return answer(entry->second.current, current);
}

VELIResult TableAttributeExporter::GetLineType(const QIROIdentifier& entity, int& lineType) {
  const SourceAttributes* a = nullptr;
  VELIResult refusal;
  if (!begin("GetLineType", entity, a, refusal)) return refusal;
  return answer(a->lineType, lineType);
}

// Same answer as the integer GetId, but logged under its own spelling, so the two can be counted
// separately.
VELIResult TableAttributeExporter::GetID(const QIROIdentifier& entity, int& id) {
  const SourceAttributes* a = nullptr;
  VELIResult refusal;
  if (!begin("GetID", entity, a, refusal)) return refusal;
  return answer(a->id, id);
}

}  // namespace xtorv::test
