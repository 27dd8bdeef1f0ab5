/*
 * Answers colour, layer and name queries by looking up the identifier's native pointer in a
 * shared, read-only RawSourceModel. Entity attributes come from the record's optional fields,
 * while layer names come from a separate table keyed by layer number. The exporter holds a share
 * of the model, so the model lives at least as long as it does. An output argument is written only
 * when the answer is Ok.
 */
#include "OcctSourceAttributeExporter.h"

#include "RawSourceModel.h"
#include "qiroovrel/QIROIdentifier.h"

namespace occtexchange::detail {

OcctSourceAttributeExporter::OcctSourceAttributeExporter(
    std::shared_ptr<const RawSourceModel> model)
    : model_(std::move(model)) {}

OcctSourceAttributeExporter::~OcctSourceAttributeExporter() = default;

VELIResult OcctSourceAttributeExporter::GetColor(const QIROIdentifier& entity, double* rgba) {
  const RecordAttributes* found = model_->attributes(entity.GetNativePointer());
  // Absence is tested before the pointer, so a null rgba for an entity without colour still gives
  // NotFound.
  if (found == nullptr || !found->colour) return QIROResult::NotFound;
  if (rgba == nullptr) return QIROResult::InvalidArgument;
  for (int i = 0; i < 4; ++i) rgba[i] = (*found->colour)[static_cast<std::size_t>(i)];
  return QIROResult::Ok;
}

VELIResult OcctSourceAttributeExporter::GetLayer(const QIROIdentifier& entity, int& layer) {
  const RecordAttributes* found = model_->attributes(entity.GetNativePointer());
  if (found == nullptr || !found->layer) return QIROResult::NotFound;
  layer = *found->layer;
  return QIROResult::Ok;
}

VELIResult OcctSourceAttributeExporter::GetName(const QIROIdentifier& entity, QIROString& name) {
  const RecordAttributes* found = model_->attributes(entity.GetNativePointer());
  if (found == nullptr || !found->name) return QIROResult::NotFound;
  name = QIROString(*found->name);
  return QIROResult::Ok;
}

VELIResult OcctSourceAttributeExporter::GetLayerName(int layer, QIROString& name) {
  // A layer number may be in use without a name: an entity on layer 7 answers GetLayer with 7, yet
  // gets NotFound here if the table has no entry 7.
  const auto found = model_->layers.find(layer);
  if (found == model_->layers.end()) return QIROResult::NotFound;
  name = QIROString(found->second);
  return QIROResult::Ok;
}

VELIResult OcctSourceAttributeExporter::GetLayerName(const QIROIdentifier& entity,
                                                     QIROString& name) {
  int layer = 0;
  // Two lookups in a row, so NotFound can mean either that the entity has no layer or that its
  // layer has no name.
  const VELIResult result = GetLayer(entity, layer);
  if (result != QIROResult::Ok) return result;
  return GetLayerName(layer, name);
}

}  // namespace occtexchange::detail
