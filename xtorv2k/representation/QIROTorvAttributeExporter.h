#pragma once
// QIROTorvAttributeExporter answers the framework's attribute questions about kernel entities
// named by identifiers: colour, layer, name, aliases, identifier, thickness, pick and show flags,
// line type and font, the layer's state, colour and name, and unbounded planes and surfaces. The
// answers come from the entities' named and colour attributes, from the layer groups that hold
// them and, for layer numbers, from the document tag's layers (or, without a document tag, from
// a layer map given to it). It only reads: no kernel entity is changed.
//
// Results: 0 found; 0x100000b (GetColor, GetLayer, GetName, GetAlias, GetAlias2) or 0x1000002
// (GetThickness, GetPick, GetShow, GetLineType, GetLineFont, GetSurfaceUnboundedness) or
// 0x1000001 (the others) for an identifier whose native pointer names no live entity; 0x1000002
// or 0x1000001 when nothing is found, as each query says. The document tag is borrowed and must
// outlive every query. No lock: one exporter serves one translation.
#include "qirobase/QIROHashMap.h"
#include "qirobase/QIROString.h"
#include "qirobase/VELIResult.h"
#include "xkern2k/QIROOVRAttributeExporter.h"
#include "xtorv2k/xtorv2k_export.h"

class QIROIdentifier;
class Tv_DocumentTag;
class VELGROUP;

class XTORV2K_EXPORT QIROTorvAttributeExporter : public QIROOVRAttributeExporter {
public:
  // document may be null: layer numbers are then found in the layer map.
  explicit QIROTorvAttributeExporter(Tv_DocumentTag* document);
  // Copies share the document tag and copy the layer map.
  QIROTorvAttributeExporter(const QIROTorvAttributeExporter& other);
  QIROTorvAttributeExporter& operator=(const QIROTorvAttributeExporter& other);
  ~QIROTorvAttributeExporter() override;

  // The layer map becomes a copy of map (layer number to group).
  void SetLayerMap(QIROHashMap<int, VELGROUP*>& map);

  // Red, green and blue of the entity's colour-index, RGB or render attribute (in that order of
  // precedence), or inherited from its owners; the fourth value is 0.0. An edge or vertex
  // inherits only when it lies in a wire.
  VELIResult GetColor(const QIROIdentifier& entity, double* rgba) override;
  // The layer attribute, else the number of the entity's layer group; 0 is written first.
  VELIResult GetLayer(const QIROIdentifier& entity, int& layer) override;
  // The first name attribute, narrow or wide.
  VELIResult GetName(const QIROIdentifier& entity, QIROString& name) override;
  // -1.0 and false are written first.
  VELIResult GetThickness(const QIROIdentifier& entity, double& thickness) override;
  VELIResult GetPick(const QIROIdentifier& entity, bool& pick) override;
  // An entity without show attribute is shown: 0 with true.
  VELIResult GetShow(const QIROIdentifier& entity, bool& show) override;
  VELIResult GetId(const QIROIdentifier& entity, QIROString& id) override;
  // Only the font is answered (0 when there is none); caps and join are not touched.
  VELIResult GetLineStyle(const QIROIdentifier& entity, QIRO_Attribute_Line_Font& font,
                          QIRO_Attribute_Line_Cap& startCap, QIRO_Attribute_Line_Cap& endCap,
                          QIRO_Attribute_Line_Join& join, QIRO_Attribute_Line_Cap& dashStartCap,
                          QIRO_Attribute_Line_Cap& dashEndCap) override;
  // Not kept by the connector: 0x1000002, nothing written.
  VELIResult GetLineWeight(const QIROIdentifier& entity, int& weight) override;
  VELIResult GetFillPattern(const QIROIdentifier& entity, QIRO_Attribute_Fill_Pattern& pattern) override;
  VELIResult GetPenPattern(const QIROIdentifier& entity, QIRO_Attribute_Pen_Pattern& pattern) override;
  VELIResult GetOverlapControl(const QIROIdentifier& entity, QIRO_Attribute_Overlap_Control& control) override;
  // For a face or a one-face body; 0x1000001 for other entities.
  VELIResult GetPlaneUnboundedness(const QIROIdentifier& entity, bool& unbounded) override;
  // Every name attribute of the entity, narrow ones, or wide ones when it has no narrow text
  // attribute at all; context and component are not touched. The array is made with array new
  // and handed back through ReleaseAlias.
  VELIResult GetAlias(const QIROIdentifier& entity, QIROIdentifier& context, QIROIdentifier& component,
                      int& count, QIROString*& aliases) override;
  // The colour of the entity's layer group.
  VELIResult GetLayerColor(const QIROIdentifier& entity, double* rgba) override;
  // The first alias attribute, narrow or wide.
  VELIResult GetAlias2(const QIROIdentifier& entity, QIROString& alias) override;
  // false is written first.
  VELIResult GetSurfaceUnboundedness(const QIROIdentifier& entity, bool& unbounded) override;
  // Questions on the layer of that number.
  VELIResult GetLayerColor(int layer, double* rgba) override;
  VELIResult GetLayerName(int layer, QIROString& name) override;
  VELIResult GetLayerState(int layer, bool& current) override;
  // The entity's own layer-name attribute, else the name of its layer group.
  VELIResult GetLayerName(const QIROIdentifier& entity, QIROString& name) override;
  // The current flag of the entity's layer group; 0 once a group is found.
  VELIResult GetLayerState(const QIROIdentifier& entity, bool& current) override;
  VELIResult GetLineType(const QIROIdentifier& entity, int& lineType) override;
  // The entity's transfer ID.
  VELIResult GetID(const QIROIdentifier& entity, int& id) override;

  VELIResult GetLineFont(const QIROIdentifier& entity, int& font);

private:
  // The first layer group holding the entity, or (unless layers are searched on one level only)
  // one of its owners.
  virtual VELIResult GetLayer(const QIROIdentifier& entity, VELGROUP*& group);
  // The layer group of that number.
  bool GetLayer(int layer, VELGROUP*& group);

  QIROHashMap<int, VELGROUP*> layerMap_;
  Tv_DocumentTag* document_ = nullptr;
};
