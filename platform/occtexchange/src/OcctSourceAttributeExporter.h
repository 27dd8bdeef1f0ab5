#pragma once
// The attribute exporter of the OCCT source (see OcctSourceExporter): names, colours and layers
// as the file's document layer gives them for the entity itself (nothing is inherited from an
// owner). An attribute the entity does not have gives 0x1000002, as the framework's base does for
// every query it does not answer. Owned by its OcctSourceExporter.
#include <memory>

#include "xkern2k/QIROAttributeExporter.h"

namespace occtexchange::detail {

class RawSourceModel;

class OcctSourceAttributeExporter : public QIROAttributeExporter {
public:
  explicit OcctSourceAttributeExporter(std::shared_ptr<const RawSourceModel> model);
  ~OcctSourceAttributeExporter() override;

  VELIResult GetColor(const QIROIdentifier& entity, double* rgba) override;
  VELIResult GetLayer(const QIROIdentifier& entity, int& layer) override;
  VELIResult GetName(const QIROIdentifier& entity, QIROString& name) override;
  VELIResult GetLayerName(int layer, QIROString& name) override;
  VELIResult GetLayerName(const QIROIdentifier& entity, QIROString& name) override;

private:
  std::shared_ptr<const RawSourceModel> model_;
};

}  // namespace occtexchange::detail
