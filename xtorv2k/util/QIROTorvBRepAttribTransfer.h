#pragma once
// Shared operations on the connector's attributes: the table of the named attributes it writes
// and reads, with the writer that makes them with the actions of their row; the analytic surface
// kept beside a face; the unbounded-plane mark of faces; the point-set identifiers; the
// free-geometry markers of bodies; and the conversion of old IGES attributes (line font, line
// weight, label, colour, layer, directory entry) into named attributes and the kernel colour.
// Static operations only, on the entities given, on the calling thread.
//
// Each old IGES member converts the old attributes of its class on one entity and lists them in
// the set; false when the entity is null or carries no attribute. An old attribute whose value
// needs no target (a negative layer, an empty label, ...) is listed too; one whose target could
// not be written is not, so that its value is not lost when the listed attributes are deleted.
#include "qirobase/QIROHashList.h"
#include "veltorv/ATTRIB_GEN_NAME.h"
#include "xtorv2k/xtorv2k_export.h"

class ATTRIB;
class BODY;
class EDGE;
class ENTITY;
class QIROAttributeExporter;
class QIROIdentifier;
class QIROString;
class VELvector;
class VERTEX;

// What the value of a named attribute is. Text is narrow or wide (readers test the kind); the
// connector itself writes narrow text.
enum class QIROTorvNamedKind { Integer, Real, NarrowText, Text, Vector, SourceObject, Any };

// One generic named attribute the connector writes or reads: its name, the kind of its value
// and, for the ones the connector writes, the split, merge, transform and copy actions it is made
// with. Names that are only read (written by other programs) have written false.
struct QIROTorvNamedAttribute {
  const char* name;
  QIROTorvNamedKind kind;
  bool written;
  split_action split;
  merge_action merge;
  trans_action trans;
  copy_action copy;
};

class XTORV2K_EXPORT QIROTorvBRepAttribTransfer {
public:
  QIROTorvBRepAttribTransfer() = delete;

  // The table of every named attribute the connector knows, in a fixed order.
  static int namedAttributeCount();
  // Null outside 0 to count - 1.
  static const QIROTorvNamedAttribute* namedAttributeAt(int index);
  // The row of that name (compared whole); null for a null or unknown name.
  static const QIROTorvNamedAttribute* findNamedAttribute(const char* name);
  // Adds an attribute of a name of the table with the row's actions, beside any of the same name.
  // False (nothing made) for a null or dead owner, a name not in the table or only read, a value
  // of another kind than the row's, or a kernel failure.
  static bool addNamedAttribute(ENTITY* owner, const char* name, int value);
  static bool addNamedAttribute(ENTITY* owner, const char* name, double value);
  static bool addNamedAttribute(ENTITY* owner, const char* name, const char* value);
  static bool addNamedAttribute(ENTITY* owner, const char* name, const wchar_t* value);
  static bool addNamedAttribute(ENTITY* owner, const char* name, const VELvector& value);
  // The source object of an entity (not owned, never followed).
  static bool addNamedAttribute(ENTITY* owner, const char* name, void* source);

  // The surface of the entity's first analytic-surface attribute (null when restored from a
  // file); false with a null surface when there is none.
  static bool getAnalyticSurface(ENTITY* entity, ENTITY*& surface);
  // Adds an analytic-surface attribute holding a use of surface; false when it was not made.
  static bool setAnalyticSurface(ENTITY* owner, ENTITY* surface);
  // True only for a face, or a body whose first shell holds its one face, marked unbounded (1).
  static bool GetPlaneUnboundedness(ENTITY* entity);
  // Marks the face; another mark is added even when one is there. False when it was not made.
  static bool SetPlaneUnboundedness(ENTITY* face);
  // Marks target when the source exporter answers 0 with an unbounded plane for the source face.
  // False only for a null target, an invalid identifier or a null exporter; a failing source or a
  // mark that could not be made is not passed on.
  static bool transferPlaneUnboundedness(ENTITY* target, const QIROIdentifier& sourceFace,
                                         QIROAttributeExporter* sourceExporter);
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

// Tell the framework that old has been replaced by replacement (a tolerant vertex or edge, or the
// survivor of a merge), so that identifiers of old can be redirected. The first argument is the
// entity that goes. Nothing is fired when either is null or both are the same entity.
XTORV2K_EXPORT void fireVertexReplacedEvent(VERTEX* old, VERTEX* replacement);
XTORV2K_EXPORT void fireEdgeReplacedEvent(EDGE* old, EDGE* replacement);
