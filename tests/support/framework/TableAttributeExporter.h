#pragma once
// The attribute exporter of the table-driven source (see TableBRepExporter): answers from the
// attributes of whichever record of the shared model an identifier names, by its native pointer
// alone (bare identifiers that carry only a native pointer are answered too), and from the
// model's layer table. An identifier that names no record gives 0x100000b; an attribute the
// record does not have gives 0x1000002. The queries the model does not describe are logged and
// answered as the framework's base answers them. Owned by its TableBRepExporter.
#include <memory>

#include "support/framework/SourceState.h"
#include "xkern2k/QIROOVRAttributeExporter.h"

namespace xtorv::test {

class TableAttributeExporter : public QIROOVRAttributeExporter {
public:
  explicit TableAttributeExporter(std::shared_ptr<SourceState> state);
  ~TableAttributeExporter() override;

  // The model's orvaneAttributes.
  bool IsOrvaneExporter() const override;
  VELIResult GetColor(const QIROIdentifier& entity, double* rgba) override;
  VELIResult GetLayer(const QIROIdentifier& entity, int& layer) override;
  VELIResult GetName(const QIROIdentifier& entity, QIROString& name) override;
  VELIResult GetThickness(const QIROIdentifier& entity, double& thickness) override;
  VELIResult GetPick(const QIROIdentifier& entity, bool& pick) override;
  VELIResult GetShow(const QIROIdentifier& entity, bool& show) override;
  VELIResult GetSuppressed(const QIROIdentifier& entity, bool& suppressed) override;
  VELIResult GetId(const QIROIdentifier& entity, int& id) override;
  VELIResult GetId(const QIROIdentifier& entity, QIROString& id) override;
  VELIResult GetCurrentState(const QIROIdentifier& entity, bool& current) override;
  VELIResult GetLineStyle(const QIROIdentifier& entity, QIRO_Attribute_Line_Font& font,
                          QIRO_Attribute_Line_Cap& startCap, QIRO_Attribute_Line_Cap& endCap,
                          QIRO_Attribute_Line_Join& join, QIRO_Attribute_Line_Cap& dashStartCap,
                          QIRO_Attribute_Line_Cap& dashEndCap) override;
  VELIResult GetLineWeight(const QIROIdentifier& entity, int& weight) override;
  VELIResult GetFillPattern(const QIROIdentifier& entity,
                            QIRO_Attribute_Fill_Pattern& pattern) override;
  VELIResult GetPenPattern(const QIROIdentifier& entity,
                           QIRO_Attribute_Pen_Pattern& pattern) override;
  VELIResult GetOverlapControl(const QIROIdentifier& entity,
                               QIRO_Attribute_Overlap_Control& control) override;
  VELIResult GetMaterialProperties(const QIROIdentifier& entity, double* properties) override;
  VELIResult GetPlaneUnboundedness(const QIROIdentifier& entity, bool& unbounded) override;
  // The aliases in model order, as an array made with array new (ReleaseAlias frees it).
  VELIResult GetAlias(const QIROIdentifier& entity, QIROIdentifier& context,
                      QIROIdentifier& component, int& count, QIROString*& aliases) override;
  VELIResult ReleaseAlias(int& count, QIROString*& aliases) override;
  VELIResult GetNativePointer(const QIROIdentifier& entity, void*& native) override;
  VELIResult GetBlink(const QIROIdentifier& entity, bool& blink) override;
  VELIResult GetLayerColor(const QIROIdentifier& entity, double* rgba) override;
  VELIResult GetSetColor(const QIROIdentifier& entity, double* rgba) override;
  VELIResult GetXNeutralId(const QIROIdentifier& entity, QIROString& id) override;
  VELIResult GetXNeutralFaceId(const QIROIdentifier& entity, QIROString& id) override;
  VELIResult GetStepProductId(const QIROIdentifier& entity, QIROString& id) override;
  VELIResult GetQuiltraMq4MockupSolid(const QIROIdentifier& entity, bool& mockup) override;
  VELIResult GetVdaPSETIdentifier(const QIROIdentifier& entity, QIROString& id) override;
  VELIResult GetVdaMDIIdentifier(const QIROIdentifier& entity, QIROString& id) override;
  VELIResult GetPID(const QIROIdentifier& entity, QIROString& id) override;
  VELIResult GetPName(const QIROIdentifier& entity, QIROString& name) override;
  VELIResult GetAlias2(const QIROIdentifier& entity, QIROString& alias) override;
  VELIResult GetSurfaceUnboundedness(const QIROIdentifier& entity, bool& unbounded) override;
  VELIResult GetLayerColor(int layer, double* rgba) override;
  VELIResult GetLayerName(int layer, QIROString& name) override;
  // The layer-table entry of the entity's own layer.
  VELIResult GetLayerName(const QIROIdentifier& entity, QIROString& name) override;
  VELIResult GetLayerState(int layer, bool& current) override;
  VELIResult GetLayerState(const QIROIdentifier& entity, bool& current) override;
  VELIResult GetLineType(const QIROIdentifier& entity, int& lineType) override;
  VELIResult GetID(const QIROIdentifier& entity, int& id) override;

private:
  // Logs the call; false with `refusal` when it stays unanswered or names no record (then
  // `refusal` is 0x100000b). On true, `attributes` is the record's.
  bool begin(const char* query, const QIROIdentifier& entity, const SourceAttributes*& attributes,
             VELIResult& refusal) const;
  bool beginLayer(const char* query, int layer, const SourceLayer*& found,
                  VELIResult& refusal) const;
  bool beginUnmodelled(const char* query, const QIROIdentifier* entity, VELIResult& refusal) const;

  std::shared_ptr<SourceState> state_;
};

}  // namespace xtorv::test
