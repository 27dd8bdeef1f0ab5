#pragma once
// The attribute exporter of the table-driven document-feature source: answers from the
// attributes of whichever feature record an identifier names, by its native pointer alone (the
// importers ask with bare identifiers built over feature handles), and from the model's layer
// table. An identifier that names no record gives 0x100000b; an attribute the record does not
// have gives 0x1000002. Queries the model does not describe are answered as the framework's base
// answers them, unlogged. Owned by its TableDocFeatureExporter.
#include <memory>

#include "support/framework/DocFeatureState.h"
#include "xkern2k/QIROOVRAttributeExporter.h"

namespace xtorv::test {

class FeatureAttributeExporter : public QIROOVRAttributeExporter {
public:
  explicit FeatureAttributeExporter(std::shared_ptr<DocFeatureState> state);
  ~FeatureAttributeExporter() override;

  // The model's orvaneAttributes.
  bool IsOrvaneExporter() const override;
  VELIResult GetColor(const QIROIdentifier& entity, double* rgba) override;
  VELIResult GetLayer(const QIROIdentifier& entity, int& layer) override;
  VELIResult GetName(const QIROIdentifier& entity, QIROString& name) override;
  VELIResult GetThickness(const QIROIdentifier& entity, double& thickness) override;
  VELIResult GetPick(const QIROIdentifier& entity, bool& pick) override;
  VELIResult GetShow(const QIROIdentifier& entity, bool& show) override;
  VELIResult GetLineType(const QIROIdentifier& entity, int& lineType) override;
  // The layer-table entry of the feature's own layer.
  VELIResult GetLayerColor(const QIROIdentifier& entity, double* rgba) override;
  VELIResult GetLayerName(const QIROIdentifier& entity, QIROString& name) override;
  VELIResult GetLayerState(const QIROIdentifier& entity, bool& current) override;
  VELIResult GetLayerColor(int layer, double* rgba) override;
  VELIResult GetLayerName(int layer, QIROString& name) override;
  VELIResult GetLayerState(int layer, bool& current) override;

private:
  // Logs the call; false with `refusal` when it stays unanswered or names no record.
  bool begin(const char* query, const QIROIdentifier& entity, const SourceAttributes*& attributes,
             VELIResult& refusal) const;
  // The same, then the layer-table entry of the record's layer (none: 0x1000002).
  bool beginOwnLayer(const char* query, const QIROIdentifier& entity, const SourceLayer*& layer,
                     VELIResult& refusal) const;
  bool beginLayer(const char* query, int layer, const SourceLayer*& found, VELIResult& refusal) const;

  std::shared_ptr<DocFeatureState> state_;
};

}  // namespace xtorv::test
