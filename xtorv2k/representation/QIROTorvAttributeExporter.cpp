/*
 * Answers attribute queries by turning an identifier into an entity and then trying several
 * sources in a fixed order. Simple values come from named attributes, looked up under current
 * names first and older names last. Colours and layers can also come from the entity's owners,
 * through two separate bounded climbs. Layer queries first find a layer group, from an entity or
 * from a number, and then put that group through the same colour, name and ID queries as an
 * ordinary entity. Helpers leave their output alone on a miss, so the defaults written by the
 * callers survive.
 */
#include "representation/QIROTorvAttributeExporter.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "qirobase/QIROOption.h"
#include "qirobase/QIROOptionUtils.h"
#include "qiroovrel/QIROIdentifier.h"
#include "qirotorvbase/QIROTorvEntityUtils.h"
#include "qirotorvbase/Tv_AttribTransfer.h"
#include "qirotorvbase/Tv_OptionDoc.h"
#include "tplgy/tv_doctag.h"
#include "util/QIROTorvBRepAttribTransfer.h"
#include "veltorv/ATTRIB.h"
#include "veltorv/ATTRIB_COL.h"
#include "veltorv/ATTRIB_GEN_INTEGER.h"
#include "veltorv/ATTRIB_GEN_NAME.h"
#include "veltorv/ATTRIB_GEN_REAL.h"
#include "veltorv/ATTRIB_GEN_STRING.h"
#include "veltorv/ATTRIB_GEN_WSTRING.h"
#include "veltorv/ATTRIB_RENDER.h"
#include "veltorv/ATTRIB_RGB.h"
#include "veltorv/ATTRIB_VELCOLLECTION.h"
#include "veltorv/BODY.h"
#include "veltorv/EDGE.h"
#include "veltorv/ENTITY_LIST.h"
#include "veltorv/FACE.h"
#include "veltorv/RH_MATERIAL.h"
#include "veltorv/VELCOLLECTION.h"
#include "veltorv/VELGROUP.h"
#include "veltorv/VERTEX.h"
#include "veltorv/api_block.h"
#include "veltorv/api_named_attrib.h"
#include "veltorv/api_topology.h"
#include "veltorv/error_system.h"

namespace {

constexpr VELIResult kOk = QIROResult::Ok;
constexpr VELIResult kFailure = QIROResult::Failure;
constexpr VELIResult kNotFound = QIROResult::NotFound;
constexpr VELIResult kBadIdentifier = QIROResult::InvalidArgument;

// Owner chains are a few levels deep (vertex, edge, coedge, wire or loop, face, shell, lump,
// body); a longer one can only come from a corrupt model, and ends the climb.
constexpr int kMaxOwnerLevels = 32;

// The names a value is looked up under, in order: the framework's, the connector's and, only when
// asked for, the older one.
struct QueryNames {
  const char* first;
  const char* second;
  const char* older;
};
constexpr QueryNames kLayerNames = {"QIRO_LAYER", "ATTRIB_XTORV_LAYER", "AttDW_Ps_Layer"};
constexpr QueryNames kNameNames = {"QIRO_NAME", "ATTRIB_XTORV_NAME", "AttDW_Ps_Label"};
constexpr QueryNames kThicknessNames = {"QIRO_THICKNESS", "ATTRIB_XTORV_THICKNESS", "AttDW_Ps_Thickness"};
constexpr QueryNames kPickNames = {"QIRO_PICK", "ATTRIB_XTORV_PICK", "AttDW_Ps_Pick"};
constexpr QueryNames kShowNames = {"QIRO_SHOW", "ATTRIB_XTORV_SHOW", "AttDW_Ps_Show"};
constexpr QueryNames kLineTypeNames = {"QIRO_LINETYPE", "ATTRIB_XTORV_LINETYPE", "AttDW_Ps_LineType"};
// The null older name makes findOlder return null at once, so a line font has two names to try
// instead of three.
constexpr QueryNames kLineFontNames = {"QIRO_LINEFONT", "ATTRIB_XTORV_LINEFONT", nullptr};
constexpr const char* kAliasName = "ATTRIB_XTORV_ALIAS";
constexpr const char* kLayerNameName = "ATTRIB_XTORV_LAYER_NAME";
constexpr const char* kUnboundedSurfaceName = "VELATTRIB_UNBOUNDED_SURFACE";
// GetAlias collects attributes under this name, which is also the second name GetName tries. The
// separate alias name above is the one GetAlias2 reads.
constexpr const char* kAliasesName = "ATTRIB_XTORV_NAME";

// Colour index to red, green, blue. Index 4 is cyan and 5 yellow.
constexpr double kIndexColours[8][3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1},
                                        {0, 1, 1}, {1, 1, 0}, {1, 0, 1}, {1, 1, 1}};

// Identifiers hold an opaque native pointer, so it is resolved through GetEntity rather than cast.
// Callers test the result for null before using it.
ENTITY* entityOf(const QIROIdentifier& id) { return QIROTorvEntityUtils::GetEntity(id.GetNativePointer()); }

// An identifier that carries only the entity's native pointer.
QIROIdentifier identifierOf(const ENTITY* entity) {
  QIROIdentifier id;
  id.SetNativePointer(QIROTorvEntityUtils::GetIdentifier(entity));
  return id;
}

// The first attribute of that name; null when there is none or the look-up fails.
ATTRIB_GEN_NAME* findNamed(ENTITY* entity, const char* name) {
  ATTRIB_GEN_NAME* found = nullptr;
  if (name == nullptr || !api_find_named_attribute(entity, name, found).ok()) return nullptr;
  return found;
}

// The older names are looked up in a block of their own, so that a kernel error in the look-up
// counts as not found.
ATTRIB_GEN_NAME* findOlder(ENTITY* entity, const char* name) {
  // Older names take part only while the option is on. With it off, the answer is the same as for
  // an attribute that does not exist.
  if (name == nullptr || !QIROOptionUtils::GetBoolValue(Tv_OptionDoc::TranslateOldTorvGenericAttributes)) {
    return nullptr;
  }
  ATTRIB_GEN_NAME* found = nullptr;
  API_BEGIN
    check_outcome(api_find_named_attribute(entity, name, found));
  API_END
  return result.ok() ? found : nullptr;
}

// Readers of one attribute's value: false (nothing written) for an attribute of another kind.
bool readValue(const ATTRIB_GEN_NAME* a, int& value) {
  // The kind is tested before the cast, and value is left untouched on a mismatch. Callers rely on
  // this to keep the default they wrote beforehand.
  if (a == nullptr || !is_ATTRIB_GEN_INTEGER(a)) return false;
  value = static_cast<const ATTRIB_GEN_INTEGER*>(a)->value();
  return true;
}
bool readValue(const ATTRIB_GEN_NAME* a, double& value) {
  if (a == nullptr || !is_ATTRIB_GEN_REAL(a)) return false;
  value = static_cast<const ATTRIB_GEN_REAL*>(a)->value();
  return true;
}
// Flags are stored as integers: 0 reads as false, and any other number, such as 1 or -1, as true.
bool readValue(const ATTRIB_GEN_NAME* a, bool& value) {
  int number = 0;
  if (!readValue(a, number)) return false;
  value = number != 0;
  return true;
}
// Narrow or wide text.
bool readValue(const ATTRIB_GEN_NAME* a, QIROString& value) {
  if (a != nullptr && is_ATTRIB_GEN_STRING(a)) {
    value = QIROString(static_cast<const ATTRIB_GEN_STRING*>(a)->value());
    return true;
  }
  if (a != nullptr && is_ATTRIB_GEN_WSTRING(a)) {
    value = QIROStringFromUnicodeWChars(static_cast<const ATTRIB_GEN_WSTRING*>(a)->value());
    return true;
  }
  return false;
}
// Unlike the QIROString reader above, this one refuses wide text. GetName uses it for the older
// label.
bool readNarrow(const ATTRIB_GEN_NAME* a, QIROString& value) {
  if (a == nullptr || !is_ATTRIB_GEN_STRING(a)) return false;
  value = QIROString(static_cast<const ATTRIB_GEN_STRING*>(a)->value());
  return true;
}

template <class Value>
bool findCurrent(ENTITY* entity, const QueryNames& names, Value& value) {
  // The second name is tried when the first is absent and also when its attribute is of the wrong
  // kind. An integer query that meets text under QIRO_LAYER goes on to ATTRIB_XTORV_LAYER. Only
  // the first attribute of each name is looked at.
  return readValue(findNamed(entity, names.first), value) || readValue(findNamed(entity, names.second), value);
}

template <class Value>
bool findOlderValue(ENTITY* entity, const QueryNames& names, Value& value) {
  return readValue(findOlder(entity, names.older), value);
}

// The full look-up of a query without layer groups.
template <class Value>
VELIResult lookUp(const QIROIdentifier& id, const QueryNames& names, Value& value, VELIResult noEntity) {
  ENTITY* entity = entityOf(id);
  if (entity == nullptr) return noEntity;
  // The conditional applies to the whole "or" expression: either look-up succeeding gives kOk. The
  // older name is not consulted once a current one has answered.
  return findCurrent(entity, names, value) || findOlderValue(entity, names, value) ? kOk : kNotFound;
}

// Whether layers are searched on the entity's owners too: unless the option says false.
bool searchOwners() {
  const QIROOption* option = Tv_OptionDoc::SearchLayersThruMultipleLevels;
  bool value = true;
  // The order of the operands matters: GetValue fills value before value is read. A missing option
  // or a failed read, shown by a nonzero result, both mean that owners are searched.
  return option == nullptr || option->GetValue(value) != 0 || value;
}

VELGROUP* layerGroupOn(const ENTITY* entity) {
  for (ATTRIB* a = find_attrib(entity); a != nullptr; a = find_next_attrib(a)) {
    if (!is_ATTRIB_VELCOLLECTION(a)) continue;
    VELCOLLECTION* group = static_cast<ATTRIB_VELCOLLECTION*>(a)->collection();
    bool isLayer = false;
    // A collection counts only if it is a VELGROUP, its layer flag can be read and that flag is
    // set. Other groups are passed over, and the first match in the attribute chain wins.
    if (group != nullptr && is_VELGROUP(group) && Tv_AttribTransfer::isLayer(group, isLayer) && isLayer) {
      return static_cast<VELGROUP*>(group);
    }
  }
  return nullptr;
}

// The caller's array must have room for four doubles, since the fourth is written too.
void writeColour(double* rgba, double red, double green, double blue) {
  rgba[0] = red;
  rgba[1] = green;
  rgba[2] = blue;
  rgba[3] = 0.0;
}

// The entity's own colour: the colour index over the RGB attribute over the render material.
bool ownColour(const ENTITY* entity, double* rgba) {
  const ATTRIB_RENDER* render = nullptr;
  const ATTRIB_RGB* rgb = nullptr;
  const ATTRIB_COL* index = nullptr;
  // One pass remembers the first attribute of each kind, wherever it stands in the chain, so
  // precedence does not depend on attribute order.
  for (ATTRIB* a = find_attrib(entity); a != nullptr; a = find_next_attrib(a)) {
    if (render == nullptr && is_ATTRIB_RENDER(a)) render = static_cast<const ATTRIB_RENDER*>(a);
    if (rgb == nullptr && is_ATTRIB_RGB(a)) rgb = static_cast<const ATTRIB_RGB*>(a);
    if (index == nullptr && is_ATTRIB_COL(a)) index = static_cast<const ATTRIB_COL*>(a);
  }
  bool found = false;
  double red = 0.0, green = 0.0, blue = 0.0;
  // The sources are written from weakest to strongest, each overwriting the one before. Reordering
  // these blocks would change which colour wins. A render material whose colour cannot be read
  // does not count as a colour.
  if (render != nullptr && rh_get_material_color(render->material(), red, green, blue).ok()) {
    writeColour(rgba, red, green, blue);
    found = true;
  }
  if (rgb != nullptr) {
    writeColour(rgba, rgb->red(), rgb->green(), rgb->blue());
    found = true;
  }
  if (index != nullptr) {
    const int i = index->colour();
    // The absolute value of INT_MIN does not fit in an int, so that index is sent to row 0. Others
    // wrap around the eight rows: 12 gives row 4, cyan, and -9 gives 9 % 8 = 1, red.
    const int row = i == INT_MIN ? 0 : std::abs(i) % 8;
    writeColour(rgba, kIndexColours[row][0], kIndexColours[row][1], kIndexColours[row][2]);
    found = true;
  }
  return found;
}

// Counts the levels of one climb through GetColor's owners: GetColor calls itself (virtually)
// for the owner, so the depth is kept beside the calls rather than passed down.
class ClimbDepth {
public:
  // The count goes up here and down in the destructor, so every return path out of GetColor
  // restores it.
  explicit ClimbDepth(int& depth) : depth_(depth) { ++depth_; }
  ~ClimbDepth() { --depth_; }
  ClimbDepth(const ClimbDepth&) = delete;
  ClimbDepth& operator=(const ClimbDepth&) = delete;
  // The first call has depth 1, so the calls at depths 1 to 32 may climb further and the one at 33
  // may not.
  bool tooDeep() const { return depth_ > kMaxOwnerLevels; }

private:
  int& depth_;
};

// Each thread has its own count, so climbs running on different threads do not use up each other's
// levels. It is back at its starting value once the outermost call returns.
thread_local int tColourDepth = 0;

}  // namespace

QIROTorvAttributeExporter::QIROTorvAttributeExporter(Tv_DocumentTag* document) : document_(document) {}

// The document tag is shared and not owned, so the copy relies on the same tag staying alive.
QIROTorvAttributeExporter::QIROTorvAttributeExporter(const QIROTorvAttributeExporter& other)
    : QIROOVRAttributeExporter(other), layerMap_(other.layerMap_), document_(other.document_) {}

QIROTorvAttributeExporter& QIROTorvAttributeExporter::operator=(const QIROTorvAttributeExporter& other) {
  if (this != &other) {
    QIROOVRAttributeExporter::operator=(other);
    layerMap_ = other.layerMap_;
    document_ = other.document_;
  }
  return *this;
}

QIROTorvAttributeExporter::~QIROTorvAttributeExporter() { document_ = nullptr; }

// The map is copied, so later changes to the caller's map are not seen here. It is consulted only
// when there is no document tag.
void QIROTorvAttributeExporter::SetLayerMap(QIROHashMap<int, VELGROUP*>& map) { layerMap_ = map; }

VELIResult QIROTorvAttributeExporter::GetColor(const QIROIdentifier& id, double* rgba) {
  ENTITY* entity = entityOf(id);
  if (entity == nullptr || rgba == nullptr) return kBadIdentifier;
  // The entity's own colour is tried before the depth is checked, so even the last level reached
  // can still answer.
  if (ownColour(entity, rgba)) return kOk;
  ClimbDepth depth(tColourDepth);
  ENTITY* owner = entity->owner();
  // An entity that is its own owner would make the climb repeat itself, so it ends the search just
  // as a missing owner does.
  if (owner == nullptr || owner == entity || depth.tooDeep()) return kNotFound;
  // An edge or vertex takes the colour of its owners only as part of a wire: in a face it keeps
  // none of the face's.
  if (is_EDGE(entity) || is_VERTEX(entity)) {
    ENTITY_LIST wires;
    api_get_wires(entity, wires);
    if (wires.iteration_count() == 0) return kNotFound;
  }
  // Any failure further up becomes kNotFound. The identifier that was asked about is valid at this
  // point, so a bad identifier result from an owner must not be reported as the caller's.
  return GetColor(identifierOf(owner), rgba) == kOk ? kOk : kNotFound;
}

VELIResult QIROTorvAttributeExporter::GetLayer(const QIROIdentifier& id, int& layer) {
  layer = 0;
  ENTITY* entity = entityOf(id);
  if (entity == nullptr) return kBadIdentifier;
  if (findCurrent(entity, kLayerNames, layer)) return kOk;
  VELGROUP* group = nullptr;
  const VELIResult search = GetLayer(id, group);
  // A group's layer number is its transfer ID. Once a group is found, GetID's answer is final and
  // the older layer attribute is not tried.
  if (search == kOk && group != nullptr) return GetID(identifierOf(group), layer);
  return findOlderValue(entity, kLayerNames, layer) ? kOk : kFailure;
}

VELIResult QIROTorvAttributeExporter::GetName(const QIROIdentifier& id, QIROString& name) {
  ENTITY* entity = entityOf(id);
  if (entity == nullptr) return kBadIdentifier;
  if (findCurrent(entity, kNameNames, name)) return kOk;
  // The older label is narrow text only.
  return readNarrow(findOlder(entity, kNameNames.older), name) ? kOk : kNotFound;
}

VELIResult QIROTorvAttributeExporter::GetThickness(const QIROIdentifier& id, double& thickness) {
  // The default stays in place when nothing is found, so -1.0 comes with kNotFound.
  thickness = -1.0;
  return lookUp(id, kThicknessNames, thickness, kNotFound);
}

VELIResult QIROTorvAttributeExporter::GetPick(const QIROIdentifier& id, bool& pick) {
  pick = false;
  return lookUp(id, kPickNames, pick, kNotFound);
}

VELIResult QIROTorvAttributeExporter::GetShow(const QIROIdentifier& id, bool& show) {
  show = false;
  // kBadIdentifier is passed in as the "no entity" result so that it can be told apart from a
  // missing attribute. No entity gives kNotFound with false, while a missing attribute gives kOk
  // with true.
  const VELIResult result = lookUp(id, kShowNames, show, kBadIdentifier);
  if (result == kBadIdentifier) return kNotFound;
  // Without a show attribute an entity is shown.
  if (result == kNotFound) show = true;
  return kOk;
}

// The method names differ only in case: GetId gives the ID as text, GetID gives it as an integer.
VELIResult QIROTorvAttributeExporter::GetId(const QIROIdentifier& id, QIROString& text) {
  ENTITY* entity = entityOf(id);
  return entity != nullptr && Tv_AttribTransfer::getID(entity, text) ? kOk : kFailure;
}

VELIResult QIROTorvAttributeExporter::GetLineStyle(const QIROIdentifier& id, QIRO_Attribute_Line_Font& font,
                                                  QIRO_Attribute_Line_Cap&, QIRO_Attribute_Line_Cap&,
                                                  QIRO_Attribute_Line_Join&, QIRO_Attribute_Line_Cap&,
                                                  QIRO_Attribute_Line_Cap&) {
  // Starting from 0 gives font a defined value even when GetLineFont finds nothing, and the
  // failure is still returned.
  int value = 0;
  const VELIResult result = GetLineFont(id, value);
  font = static_cast<QIRO_Attribute_Line_Font>(value);
  return result;
}

VELIResult QIROTorvAttributeExporter::GetLineWeight(const QIROIdentifier&, int&) { return kNotFound; }

VELIResult QIROTorvAttributeExporter::GetFillPattern(const QIROIdentifier&, QIRO_Attribute_Fill_Pattern&) {
  return kNotFound;
}

VELIResult QIROTorvAttributeExporter::GetPenPattern(const QIROIdentifier&, QIRO_Attribute_Pen_Pattern&) {
  return kNotFound;
}

VELIResult QIROTorvAttributeExporter::GetOverlapControl(const QIROIdentifier&, QIRO_Attribute_Overlap_Control&) {
  return kNotFound;
}

VELIResult QIROTorvAttributeExporter::GetPlaneUnboundedness(const QIROIdentifier& id, bool& unbounded) {
  ENTITY* entity = entityOf(id);
  // For entities other than bodies and faces, unbounded is left as the caller had it.
  if (entity == nullptr || !(is_BODY(entity) || is_FACE(entity))) return kFailure;
  unbounded = QIROTorvBRepAttribTransfer::GetPlaneUnboundedness(entity);
  return kOk;
}

VELIResult QIROTorvAttributeExporter::GetAlias(const QIROIdentifier& id, QIROIdentifier&, QIROIdentifier&, int& count,
                                              QIROString*& aliases) {
  // Both outputs are reset before anything can fail, so a caller that ignores the result sees no
  // stale array.
  count = 0;
  aliases = nullptr;
  ENTITY* entity = entityOf(id);
  if (entity == nullptr) return kBadIdentifier;
  // The narrow name attributes in chain order; the wide ones count only on an entity that holds
  // no narrow text attribute of any name.
  std::vector<QIROString> found;
  bool hasNarrowText = false;
  for (ATTRIB* a = find_attrib(entity); a != nullptr; a = find_next_attrib(a)) {
    if (!is_ATTRIB_GEN_STRING(a)) continue;
    // Set before the name is compared, so a narrow text attribute under an unrelated name also
    // rules out the wide ones. An entity with such an attribute and one wide ATTRIB_XTORV_NAME
    // gives kFailure.
    hasNarrowText = true;
    const ATTRIB_GEN_NAME* named = static_cast<const ATTRIB_GEN_NAME*>(a);
    QIROString text;
    if (std::strcmp(named->name(), kAliasesName) == 0 && readNarrow(named, text)) found.push_back(text);
  }
  for (ATTRIB* a = hasNarrowText ? nullptr : find_attrib(entity); a != nullptr; a = find_next_attrib(a)) {
    if (!is_ATTRIB_GEN_WSTRING(a)) continue;
    const ATTRIB_GEN_NAME* named = static_cast<const ATTRIB_GEN_NAME*>(a);
    QIROString text;
    if (std::strcmp(named->name(), kAliasesName) == 0 && readValue(named, text)) found.push_back(text);
  }
  if (found.empty()) return kFailure;
  // The text is gathered in a vector first because the number of matches is unknown until the
  // chain ends. The caller receives this array and has to release it.
  aliases = new QIROString[found.size()];
  for (std::size_t i = 0; i < found.size(); ++i) aliases[i] = found[i];
  count = static_cast<int>(found.size());
  return kOk;
}

VELIResult QIROTorvAttributeExporter::GetLayerColor(const QIROIdentifier& id, double* rgba) {
  VELGROUP* group = nullptr;
  const VELIResult search = GetLayer(id, group);
  // A search that reports success without a group is turned into kFailure, and a real failure code
  // is passed on. The private GetLayer is virtual, so an override may answer differently from the
  // one here.
  if (search != kOk || group == nullptr) return search == kOk ? kFailure : search;
  return GetColor(identifierOf(group), rgba);
}

VELIResult QIROTorvAttributeExporter::GetAlias2(const QIROIdentifier& id, QIROString& alias) {
  ENTITY* entity = entityOf(id);
  if (entity == nullptr) return kBadIdentifier;
  return readValue(findNamed(entity, kAliasName), alias) ? kOk : kFailure;
}

VELIResult QIROTorvAttributeExporter::GetSurfaceUnboundedness(const QIROIdentifier& id, bool& unbounded) {
  unbounded = false;
  ENTITY* entity = entityOf(id);
  if (entity == nullptr) return kNotFound;
  return readValue(findNamed(entity, kUnboundedSurfaceName), unbounded) ? kOk : kNotFound;
}

VELIResult QIROTorvAttributeExporter::GetLayerColor(int layer, double* rgba) {
  VELGROUP* group = nullptr;
  // This GetLayer overload returns a bool, true for found, and not a VELIResult where 0 means
  // success. The negation would mean the opposite with the other overloads.
  if (!GetLayer(layer, group) || group == nullptr) return kFailure;
  return GetColor(identifierOf(group), rgba);
}

VELIResult QIROTorvAttributeExporter::GetLayerName(int layer, QIROString& name) {
  VELGROUP* group = nullptr;
  if (!GetLayer(layer, group) || group == nullptr) return kFailure;
  return GetName(identifierOf(group), name);
}

VELIResult QIROTorvAttributeExporter::GetLayerState(int layer, bool& current) {
  VELGROUP* group = nullptr;
  if (!GetLayer(layer, group)) return kFailure;
  // The layer map can hold a null group for a number. This counts as success with current left
  // unwritten, whereas the colour and name queries by number return kFailure for it.
  if (group == nullptr) return kOk;
  return Tv_AttribTransfer::getCurrent(group, current) ? kOk : kFailure;
}

VELIResult QIROTorvAttributeExporter::GetLayerName(const QIROIdentifier& id, QIROString& name) {
  ENTITY* entity = entityOf(id);
  if (entity == nullptr) return kFailure;
  // The entity's own layer name answers without any group being needed, so it wins even when the
  // entity also belongs to a named layer.
  if (readValue(findNamed(entity, kLayerNameName), name)) return kOk;
  VELGROUP* group = nullptr;
  const VELIResult search = GetLayer(id, group);
  if (search != kOk || group == nullptr) return search == kOk ? kFailure : search;
  return GetName(identifierOf(group), name);
}

VELIResult QIROTorvAttributeExporter::GetLayerState(const QIROIdentifier& id, bool& current) {
  VELGROUP* group = nullptr;
  const VELIResult search = GetLayer(id, group);
  if (search != kOk || group == nullptr) return search == kOk ? kFailure : search;
  // A group whose flag cannot be read still answers: its state stays as it was.
  Tv_AttribTransfer::getCurrent(group, current);
  return kOk;
}

VELIResult QIROTorvAttributeExporter::GetLineType(const QIROIdentifier& id, int& lineType) {
  // No default is written first: on kNotFound, lineType keeps the caller's value.
  return lookUp(id, kLineTypeNames, lineType, kNotFound);
}

VELIResult QIROTorvAttributeExporter::GetID(const QIROIdentifier& id, int& value) {
  ENTITY* entity = entityOf(id);
  return entity != nullptr && Tv_AttribTransfer::getID(entity, value) ? kOk : kFailure;
}

VELIResult QIROTorvAttributeExporter::GetLineFont(const QIROIdentifier& id, int& font) {
  return lookUp(id, kLineFontNames, font, kNotFound);
}

VELIResult QIROTorvAttributeExporter::GetLayer(const QIROIdentifier& id, VELGROUP*& group) {
  ENTITY* entity = entityOf(id);
  if (entity == nullptr) return kFailure;
  const bool owners = searchOwners();
  ENTITY* level = entity;
  // The limit also ends ownership cycles of more than one entity, which the self-owner test below
  // cannot detect. At most 32 levels are examined, starting with the entity itself.
  for (int depth = 0; level != nullptr && depth < kMaxOwnerLevels; ++depth) {
    if (VELGROUP* found = layerGroupOn(level)) {
      // group is written only on success, which is why callers start it at null.
      group = found;
      return kOk;
    }
    if (!owners) break;
    ENTITY* owner = level->owner();
    if (owner == level) break;
    level = owner;
  }
  return kFailure;
}

bool QIROTorvAttributeExporter::GetLayer(int layer, VELGROUP*& group) {
  if (document_ == nullptr) {
    VELGROUP* stored = nullptr;
    // When the number is not in the map, group is left as it was, while the document search below
    // sets it to null before looking.
    if (!layerMap_.find(layer, stored)) return false;
    group = stored;
    return true;
  }
  group = nullptr;
  // The layers are scanned in document order and the first match wins if two share a number. Each
  // call repeats the scan, so its cost grows with the number of layers.
  for (int i = 0; i < document_->GetNumberOfLayers(); ++i) {
    VELGROUP* candidate = document_->GetLayerAt(i);
    if (candidate == nullptr) continue;
    // A group whose number cannot be read is no layer of any number.
    int number = -1;
    // Skipping here keeps the initial -1 from matching a request for layer -1.
    if (GetID(identifierOf(candidate), number) != kOk) continue;
    if (number == layer) {
      group = candidate;
      return true;
    }
  }
  return false;
}
