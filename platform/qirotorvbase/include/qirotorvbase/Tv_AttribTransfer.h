#pragma once
// What the translation code reads and writes of kernel entities besides their geometry: the roles
// of kernel groups (layer, layer filter, selection set, cut tool, note) and plain collections;
// labels, transfer IDs, current flags, group and layer-filter types; colour and show state;
// integer, string and marker attributes; and the copy of a source entity's attributes from a
// framework attribute exporter onto a kernel entity.
//
// Where things are kept (all generic named attributes unless said otherwise):
//   label             "ATTRIB_XTORV_NAME" (text; read also from "QIRO_NAME", which comes first)
//   transfer ID       "ATTRIB_XTORV_ID" (integer)
//   layer             "ATTRIB_XTORV_LAYER" (integer; read also from "QIRO_LAYER", which comes
//   first) show state        "ATTRIB_XTORV_SHOW" (integer) thickness, pick, line type
//   "ATTRIB_XTORV_THICKNESS" (real), "ATTRIB_XTORV_PICK",
//                     "ATTRIB_XTORV_LINETYPE" (integers)
//   colour            the kernel's colour attribute (ATTRIB_RGB)
//   group role        "QIRO_TORV_GROUP_TYPE" (integer, a QIROTorvGroupType) on the group or
//                     collection itself: a group is a layer, a filter... because it says so, not
//                     because of its label or its members; a second role attribute added beside
//                     the first gives it a second role (a selection set that is a filter too)
//   current flag      "QIRO_TORV_CURRENT" (integer 0 or 1)
//   layer-filter type "QIRO_TORV_LAYER_FILTER_TYPE" (integer)
//   value, value type "QIRO_TORV_VALUE" (text), "QIRO_TORV_VALUE_TYPE" (integer)
//   product ID, name  "QIRO_TORV_PID", "QIRO_TORV_PNAME" (text)
//   blend surface     "QIRO_TORV_BLEND_SURFACE" (integer 1)
//   unboundedness     "VELATTRIB_UNBOUNDED_SURFACE" on faces, "VELATTRIB_UNBOUNDED_CURVE" on
//                     edges (integer 1)
// The setters of this class do not pile up attributes: when the entity carries one of the name
// already, the first one takes the new value (when it is of another kind, the attributes of that
// name give way to a new one). Only SetIntegerAttrib and SetStringAttrib can be asked to add a
// second one beside it.
//
// Every operation takes null and dead entities (a pointer the kernel's registry does not know):
// readers then answer false and write nothing, writers answer false and change nothing. Writes
// run in kernel API blocks; a failed write changes nothing. Run on one thread per entity.
#include "qirobase/QIROString.h"
#include "qirotorvbase/qirotorvbase_export.h"
#include "veltorv/ATTRIB_GEN_NAME.h"

class EDGE;
class ENTITY;
class FACE;
class QIROAttributeExporter;
class QIROIdentifier;
class rgb_color;

class QIROTORVBASE_EXPORT Tv_AttribTransfer {
public:
  // Roles of groups and collections.
  enum QIROTorvGroupType : int {
    QIROTorvGroupLayer = 0,
    QIROTorvGroupLayerFilter = 1,
    QIROTorvGroupSelectionSet = 2,
    QIROTorvGroupCutTool = 4,
    QIROTorvGroupNote = 5,
  };

  // Role tests: true when the entity is a live group or collection (the test could be made);
  // flag is then whether its role is the one asked. A role holds only when both are true.
  static bool isLayer(const ENTITY* entity, bool& flag);
  static bool isLayerFilter(const ENTITY* entity, bool& flag);
  static bool isSelectionSet(const ENTITY* entity, bool& flag);
  // A live plain collection: VELCOLLECTION as the most derived type, so a group is none.
  static bool isVELCollection(const ENTITY* entity);

  static bool getGroupType(const ENTITY* entity, QIROTorvGroupType& type);
  // The role of a group or collection; false for any other entity.
  static bool setGroupType(ENTITY* entity, QIROTorvGroupType type);
  static bool getLayerFilterType(const ENTITY* entity, int& type);
  static bool setLayerFilterType(ENTITY* entity, int type);

  // The label: the first "QIRO_NAME", else "ATTRIB_XTORV_NAME", narrow or wide (wide text comes
  // back as UTF-8).
  static bool getLabel(const ENTITY* entity, QIROString& label);
  static bool setLabel(ENTITY* entity, const QIROString& label);
  // The transfer ID; the text form gives the integer in decimal, or a text ID stored under the
  // same name.
  static bool getID(const ENTITY* entity, int& id);
  static bool getID(const ENTITY* entity, QIROString& id);
  static bool setID(ENTITY* entity, int id);
  static bool getCurrent(const ENTITY* entity, bool& current);
  static bool setCurrent(ENTITY* entity, bool current);
  // The entity's own layer number: "QIRO_LAYER", else "ATTRIB_XTORV_LAYER".
  static bool getLayer(const ENTITY* entity, int& layer);

  // The kernel colour (one ATTRIB_RGB, components clamped to [0, 1]). The two flags are part of
  // the interface that callers use; every caller passes false and they change nothing here.
  static bool setColor(ENTITY* entity, const rgb_color& colour, bool flag1, bool flag2);
  // Shown for a non-zero show state.
  static bool setShow(ENTITY* entity, int show);

  // Whether the entity carries a generic named attribute of that name.
  static bool IsAttribPresent(const ENTITY* entity, const char* name);
  // A generic integer attribute. With replace, the attributes of that name that are there go
  // first; without, a second one is added beside them. False for a null or empty name.
  static bool SetIntegerAttrib(ENTITY* entity, const char* name, int value, bool replace,
                               split_action split, merge_action merge, trans_action trans,
                               copy_action copy);
  // A generic text attribute, as SetIntegerAttrib; with wide the text is stored as wide
  // characters (ATTRIB_GEN_WSTRING), else as narrow UTF-8 (ATTRIB_GEN_STRING).
  static bool SetStringAttrib(ENTITY* entity, const char* name, const QIROString& value,
                              bool replace, split_action split, merge_action merge,
                              trans_action trans, copy_action copy, bool wide);
  // The value and value type of a note parameter (collections that carry a note's parameters).
  static bool SetValue(ENTITY* entity, const QIROString& value);
  static bool SetValueType(ENTITY* entity, int type);

  // Marks and their tests.
  static bool setBlendSurfaceAttrib(FACE* face);
  static bool getBlendSurfaceAttrib(const FACE* face);
  static bool setSurfUnBoundness(FACE* face);
  static bool SetCurveUnboundness(EDGE* edge);

  // Copies onto entity what the attribute exporter answers for the source entity: colour, name
  // (as the label), show state (only "hidden" is written: shown is what no attribute means),
  // thickness, pick and line type, and with transferLayer the layer (not a negative one).
  // Queries that fail are skipped. True when entity is live, exporter not null and every write
  // that was tried succeeded.
  static bool transferAttributes(ENTITY* entity, const QIROIdentifier& source,
                                 QIROAttributeExporter* exporter, bool transferLayer);
  // The source's product ID or product name (a non-empty answer), onto entity.
  static bool transferPIDAttribute(ENTITY* entity, const QIROIdentifier& source,
                                   QIROAttributeExporter* exporter);
  static bool transferPNameAttribute(ENTITY* entity, const QIROIdentifier& source,
                                     QIROAttributeExporter* exporter);
  // Marks the face unbounded when the source says its surface is.
  static bool transferSurfUnboundedness(FACE* face, const QIROIdentifier& source,
                                        QIROAttributeExporter* exporter);
};
