#pragma once
// Shared operations on the connector's attributes: the analytic surface kept beside a face, the
// unbounded-plane mark of faces, the
// point-set identifiers, the free-geometry markers of bodies, and the conversion of old IGES attributes
// (line font, line weight, label, colour, layer, directory entry) into named attributes and the
// kernel colour.
//
// Each member converts the old attributes of its class on one entity and lists them in the set;
// false when the entity is null or carries no attribute. An old attribute whose value needs no
// target (a negative layer, an empty label, ...) is listed too; one whose target could not be
// written is not, so that its value is not lost when the listed attributes are deleted.
#include "qirobase/QIROHashList.h"
#include "xtorv2k/xtorv2k_export.h"

class ATTRIB;
class BODY;
class ENTITY;
class QIROString;

class XTORV2K_EXPORT QIROTorvBRepAttribTransfer {
public:
  QIROTorvBRepAttribTransfer() = delete;

  // The surface of the entity's first analytic-surface attribute (null when restored from a
  // file); false with a null surface when there is none.
  static bool getAnalyticSurface(ENTITY* entity, ENTITY*& surface);
  // Adds an analytic-surface attribute holding a use of surface; false when it was not made.
  static bool setAnalyticSurface(ENTITY* owner, ENTITY* surface);
  // True only for a face, or a body whose first shell holds its one face, marked unbounded (1).
  static bool GetPlaneUnboundedness(ENTITY* entity);
  // Marks the face; another mark is added even when one is there. False when it was not made.
  static bool SetPlaneUnboundedness(ENTITY* face);
  // The identifiers of a point set; an empty text writes nothing. Always true.
  static bool SetPSETIndentifier(ENTITY* owner, QIROString& text);
  static bool SetMDIIndentifier(ENTITY* owner, QIROString& text);
  // Markers of bodies made from free geometry; a null body is ignored. The tests look only for
  // the marker, not its value.
  static void SetFreeSurface(BODY* body);
  static void SetFreeCurve(BODY* body);
  static void SetFreePoint(BODY* body);
  static bool IsFreeSurface(BODY* body);
  static bool IsFreeCurve(BODY* body);
  static bool IsFreePoint(BODY* body);

  static bool transferOldIgesHuskLineFonts(ENTITY* entity, QIROHashList<ATTRIB*>& set);
  static bool transferOldIgesHuskLineWeights(ENTITY* entity, QIROHashList<ATTRIB*>& set);
  static bool transferOldIgesHuskLabels(ENTITY* entity, QIROHashList<ATTRIB*>& set);
  static bool transferOldIgesHuskColors(ENTITY* entity, QIROHashList<ATTRIB*>& set);
  static bool transferOldIgesHuskLayers(ENTITY* entity, QIROHashList<ATTRIB*>& set);
  static bool transferOldIgesHuskID(ENTITY* entity, QIROHashList<ATTRIB*>& set);
  // All six on the entity; deletes nothing. False only for a null entity.
  static bool transferOldIgesHuskAttributes(ENTITY* entity, QIROHashList<ATTRIB*>& set);
  // All six on the body, then its faces, edges and vertices; then deletes the listed old
  // attributes. False only for a null body.
  static bool transferOldIgesHuskAttributesRecursively(BODY* body);
};
