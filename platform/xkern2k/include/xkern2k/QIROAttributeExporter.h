#pragma once
// The attribute queries that a connector answers about the entities its exporters hand out:
// colour, layer, name, flags, line style, aliases, identifiers, layer properties and the
// unboundedness of planes and surfaces. Each query takes the identifier of an entity and
// answers a VELIResult; out-parameters are written only on success unless a query says so.
// Every query of the base answers 0x1000002 (nothing known) and writes nothing; ReleaseAlias
// frees what GetAlias handed out. Owned by the representation that hands it out.
#include "qirobase/QIROString.h"
#include "qirobase/VELIResult.h"
#include "xkern2k/QIROAttributeTypes.h"
#include "xkern2k/xkern2k_export.h"

class QIROIdentifier;

class XKERN2K_EXPORT QIROAttributeExporter {
public:
  QIROAttributeExporter();
  QIROAttributeExporter(const QIROAttributeExporter&);
  QIROAttributeExporter& operator=(const QIROAttributeExporter&);
  virtual ~QIROAttributeExporter();

  // True for exporters that also answer the queries of QIROOVRAttributeExporter; consumers ask
  // before they rely on layer names, colours and states.
  virtual bool IsOrvaneExporter() const;
  // Red, green, blue (0 to 1) and a fourth value.
  virtual VELIResult GetColor(const QIROIdentifier& entity, double* rgba);
  // A negative layer means none.
  virtual VELIResult GetLayer(const QIROIdentifier& entity, int& layer);
  virtual VELIResult GetName(const QIROIdentifier& entity, QIROString& name);
  virtual VELIResult GetThickness(const QIROIdentifier& entity, double& thickness);
  virtual VELIResult GetPick(const QIROIdentifier& entity, bool& pick);
  virtual VELIResult GetShow(const QIROIdentifier& entity, bool& show);
  virtual VELIResult GetSuppressed(const QIROIdentifier& entity, bool& suppressed);
  virtual VELIResult GetId(const QIROIdentifier& entity, int& id);
  virtual VELIResult GetId(const QIROIdentifier& entity, QIROString& id);
  virtual VELIResult GetCurrentState(const QIROIdentifier& entity, bool& current);
  virtual VELIResult GetLineStyle(const QIROIdentifier& entity, QIRO_Attribute_Line_Font& font,
                                  QIRO_Attribute_Line_Cap& startCap,
                                  QIRO_Attribute_Line_Cap& endCap, QIRO_Attribute_Line_Join& join,
                                  QIRO_Attribute_Line_Cap& dashStartCap,
                                  QIRO_Attribute_Line_Cap& dashEndCap);
  virtual VELIResult GetLineWeight(const QIROIdentifier& entity, int& weight);
  virtual VELIResult GetFillPattern(const QIROIdentifier& entity,
                                    QIRO_Attribute_Fill_Pattern& pattern);
  virtual VELIResult GetPenPattern(const QIROIdentifier& entity,
                                   QIRO_Attribute_Pen_Pattern& pattern);
  virtual VELIResult GetOverlapControl(const QIROIdentifier& entity,
                                       QIRO_Attribute_Overlap_Control& control);
  virtual VELIResult GetMaterialProperties(const QIROIdentifier& entity, double* properties);
  virtual VELIResult GetPlaneUnboundedness(const QIROIdentifier& entity, bool& unbounded);
  // The aliases of `entity` in the context of an assembly component: on success `aliases`
  // points to `count` strings made with array new, to be handed back through ReleaseAlias.
  virtual VELIResult GetAlias(const QIROIdentifier& entity, QIROIdentifier& context,
                              QIROIdentifier& component, int& count, QIROString*& aliases);
  // Frees an array that GetAlias handed out (array delete); `aliases` becomes null and `count`
  // 0. A null array is allowed. Always 0.
  virtual VELIResult ReleaseAlias(int& count, QIROString*& aliases);
  // The native object of the source entity, for links back to it.
  virtual VELIResult GetNativePointer(const QIROIdentifier& entity, void*& native);
  virtual VELIResult GetBlink(const QIROIdentifier& entity, bool& blink);
  virtual VELIResult GetLayerColor(const QIROIdentifier& entity, double* rgba);
  virtual VELIResult GetSetColor(const QIROIdentifier& entity, double* rgba);
  virtual VELIResult GetXNeutralId(const QIROIdentifier& entity, QIROString& id);
  virtual VELIResult GetXNeutralFaceId(const QIROIdentifier& entity, QIROString& id);
  virtual VELIResult GetStepProductId(const QIROIdentifier& entity, QIROString& id);
  virtual VELIResult GetQuiltraMq4MockupSolid(const QIROIdentifier& entity, bool& mockup);
  virtual VELIResult GetVdaPSETIdentifier(const QIROIdentifier& entity, QIROString& id);
  virtual VELIResult GetVdaMDIIdentifier(const QIROIdentifier& entity, QIROString& id);
  virtual VELIResult GetPID(const QIROIdentifier& entity, QIROString& id);
  virtual VELIResult GetPName(const QIROIdentifier& entity, QIROString& name);
  virtual VELIResult GetAlias2(const QIROIdentifier& entity, QIROString& alias);
  virtual VELIResult GetSurfaceUnboundedness(const QIROIdentifier& entity, bool& unbounded);
  virtual VELIResult GetLayerColor(int layer, double* rgba);
  virtual VELIResult GetLayerName(int layer, QIROString& name);
  virtual VELIResult GetLayerName(const QIROIdentifier& entity, QIROString& name);
  virtual VELIResult GetLayerState(int layer, bool& current);
  virtual VELIResult GetLayerState(const QIROIdentifier& entity, bool& current);
  virtual VELIResult GetLineType(const QIROIdentifier& entity, int& lineType);
  virtual VELIResult GetID(const QIROIdentifier& entity, int& id);
};
