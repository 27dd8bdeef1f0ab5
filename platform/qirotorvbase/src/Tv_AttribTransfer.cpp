/*
 * Stores names, ids, layers, display settings and marks on modeller entities as named generic
 * attributes, with colour in an attribute class of its own, and reads most of them back. Getters
 * and setters first pass the entity through live_entity and answer false when it gives null. Named
 * writes all end in writeNamed, which works inside an API block and returns that block's outcome.
 * The transfer methods ask an exporter about a source object, take an answer of 0 as "property
 * present", and hand the value to the same writers. Nothing is kept between calls; the state lives
 * on the entities.
 */
#include "qirotorvbase/Tv_AttribTransfer.h"

#include <cstdint>
#include <string>

#include "qiroovrel/QIROIdentifier.h"
#include "qirotorvbase/rgb_color.h"
#include "veltorv/ATTRIB_GEN_INTEGER.h"
#include "veltorv/ATTRIB_GEN_REAL.h"
#include "veltorv/ATTRIB_GEN_STRING.h"
#include "veltorv/ATTRIB_GEN_WSTRING.h"
#include "veltorv/ATTRIB_RGB.h"
#include "veltorv/EDGE.h"
#include "veltorv/FACE.h"
#include "veltorv/VELCOLLECTION.h"
#include "veltorv/api_block.h"
#include "veltorv/api_named_attrib.h"
#include "veltorv/entity_registry.h"
#include "veltorv/error_system.h"
#include "xkern2k/QIROAttributeExporter.h"

namespace {

// These texts are the lookup keys that has_name compares, so changing one makes values already
// stored under the old text unreachable.
constexpr const char* kLabel = "ATTRIB_XTORV_NAME";
// Used for reading only: getLabel tries this name before kLabel, while setLabel writes kLabel.
constexpr const char* kForeignLabel = "QIRO_NAME";
constexpr const char* kId = "ATTRIB_XTORV_ID";
constexpr const char* kLayer = "ATTRIB_XTORV_LAYER";
// Used for reading only, in the same way: getLayer tries it before kLayer, and transferAttributes
// writes kLayer.
constexpr const char* kForeignLayer = "QIRO_LAYER";
constexpr const char* kShow = "ATTRIB_XTORV_SHOW";
constexpr const char* kThickness = "ATTRIB_XTORV_THICKNESS";
constexpr const char* kPick = "ATTRIB_XTORV_PICK";
constexpr const char* kLineType = "ATTRIB_XTORV_LINETYPE";
constexpr const char* kGroupType = "QIRO_TORV_GROUP_TYPE";
constexpr const char* kCurrent = "QIRO_TORV_CURRENT";
constexpr const char* kLayerFilterType = "QIRO_TORV_LAYER_FILTER_TYPE";
constexpr const char* kValue = "QIRO_TORV_VALUE";
constexpr const char* kValueType = "QIRO_TORV_VALUE_TYPE";
constexpr const char* kPid = "QIRO_TORV_PID";
constexpr const char* kPname = "QIRO_TORV_PNAME";
constexpr const char* kBlendSurface = "QIRO_TORV_BLEND_SURFACE";
constexpr const char* kUnboundedSurface = "VELATTRIB_UNBOUNDED_SURFACE";
constexpr const char* kUnboundedCurve = "VELATTRIB_UNBOUNDED_CURVE";

// How a write treats attributes of the same name that are there already.
enum class WriteMode {
  Update,      // the first one's value changes when it is of the kind; else they all give way
  ReplaceAll,  // they all give way to a new one with the actions given
  AddBeside,   // a new one is added after them
};

// What a newly added attribute does when its owner is split, merged, transformed or copied. The
// braced initialisers below rely on this field order. An attribute whose value is merely updated
// keeps the actions it was created with.
struct Actions {
  split_action split = SplitKeep;
  merge_action merge = MergeKeepKept;
  trans_action trans = TransIgnore;
  copy_action copy = CopyCopy;
};

// Marks stay on every piece of a split owner.
constexpr Actions kMarkActions{SplitCopy, MergeKeepKept, TransIgnore, CopyCopy};

// The owner must already have come through live_entity. New attributes are appended to the chain,
// so with duplicates of a name this finds the oldest one, and that one decides what the readers
// see.
ATTRIB_GEN_NAME* firstNamed(const ENTITY* owner, const char* name) {
  for (ATTRIB* a = find_attrib(owner, ATTRIB_GEN_NAME_TYPE); a != nullptr;
       a = find_next_attrib(a, ATTRIB_GEN_NAME_TYPE)) {
    ATTRIB_GEN_NAME* named = static_cast<ATTRIB_GEN_NAME*>(a);
    if (named->has_name(name)) return named;
  }
  return nullptr;
}

bool isName(const char* name) {
  return name != nullptr && name[0] != '\0';
}

// Only the first attribute of the name counts: if it is of another kind the read fails, even when
// an integer of the same name follows. On failure value is left untouched, which lets callers
// chain reads with || or keep a default.
bool readInteger(const ENTITY* entity, const char* name, int& value) {
  const ENTITY* owner = live_entity(entity);
  if (owner == nullptr) return false;
  const ATTRIB_GEN_NAME* found = firstNamed(owner, name);
  if (found == nullptr || !is_ATTRIB_GEN_INTEGER(found)) return false;
  value = static_cast<const ATTRIB_GEN_INTEGER*>(found)->value();
  return true;
}

// Accepts narrow and wide text alike, because SetStringAttrib can store either kind under a name.
// As in readInteger, the first attribute of the name decides and a failure leaves value as it was.
bool readText(const ENTITY* entity, const char* name, QIROString& value) {
  const ENTITY* owner = live_entity(entity);
  if (owner == nullptr) return false;
  const ATTRIB_GEN_NAME* found = firstNamed(owner, name);
  if (found == nullptr) return false;
  if (is_ATTRIB_GEN_STRING(found)) {
    value = QIROString(static_cast<const ATTRIB_GEN_STRING*>(found)->value());
    return true;
  }
  if (is_ATTRIB_GEN_WSTRING(found)) {
    value = QIROStringFromUnicodeWChars(static_cast<const ATTRIB_GEN_WSTRING*>(found)->value());
    return true;
  }
  return false;
}

// The value of an ATTRIB_GEN_INTEGER, _REAL, _STRING or _WSTRING as set_value and the generic
// attribute API take it.
template <class Attrib, class Value>
bool writeNamed(ENTITY* entity, const char* name, Value value, int (*isKind)(const ENTITY*),
                WriteMode mode, const Actions& actions) {
  // An empty name is refused here, before the API block opens, so the writers built on this
  // function need no check of their own.
  ENTITY* owner = live_entity(entity);
  if (owner == nullptr || !isName(name)) return false;
  API_BEGIN
  ATTRIB_GEN_NAME* found = mode == WriteMode::AddBeside ? nullptr : firstNamed(owner, name);
  // The static_cast below is valid only because isKind has just confirmed the class, so Attrib and
  // isKind must always be passed as a matching pair.
  if (mode == WriteMode::Update && found != nullptr && isKind(found)) {
    static_cast<Attrib*>(found)->set_value(value);
  } else {
    // Reached for ReplaceAll, or for Update when the attribute found is of another kind. Removal
    // and addition share one API block, so a failed block also brings back the attributes that
    // were removed.
    if (found != nullptr) check_outcome(api_remove_generic_named_attribute(owner, name));
    check_outcome(api_add_generic_named_attribute(owner, name, value, actions.split, actions.merge,
                                                  actions.trans, actions.copy));
  }
  API_END
  return result.ok();
}

// Update with default actions suits plain values; marks and the public Set methods pass their own
// mode and actions.
bool writeInteger(ENTITY* entity, const char* name, int value, WriteMode mode = WriteMode::Update,
                  const Actions& actions = Actions()) {
  return writeNamed<ATTRIB_GEN_INTEGER, int>(entity, name, value, is_ATTRIB_GEN_INTEGER, mode,
                                             actions);
}

bool writeReal(ENTITY* entity, const char* name, double value) {
  return writeNamed<ATTRIB_GEN_REAL, double>(entity, name, value, is_ATTRIB_GEN_REAL,
                                             WriteMode::Update, Actions());
}

bool writeText(ENTITY* entity, const char* name, const QIROString& value,
               WriteMode mode = WriteMode::Update, const Actions& actions = Actions()) {
  // The pointer from c_str belongs to value, which outlives this call.
  return writeNamed<ATTRIB_GEN_STRING, const char*>(entity, name, value.c_str(),
                                                    is_ATTRIB_GEN_STRING, mode, actions);
}

// UTF-8 into wide characters; a byte that does not start or continue a sequence becomes U+FFFD.
std::wstring wideFromUtf8(const std::string& text) {
  std::wstring wide;
  std::size_t i = 0;
  while (i < text.size()) {
    const unsigned char lead = static_cast<unsigned char>(text[i]);
    // A length of 0 stands for a byte that cannot start a sequence, such as a stray continuation
    // byte; it makes valid false below.
    int length = 0;
    std::uint32_t code = 0;
    if (lead < 0x80) {
      length = 1;
      code = lead;
    } else if ((lead & 0xE0) == 0xC0) {
      length = 2;
      code = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
      length = 3;
      code = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
      length = 4;
      code = lead & 0x07;
    }
    // The size test comes first, so a sequence cut off at the end of the text is never read past
    // its last byte.
    bool valid = length > 0 && i + length <= text.size();
    for (int k = 1; valid && k < length; ++k) {
      const unsigned char next = static_cast<unsigned char>(text[i + k]);
      valid = (next & 0xC0) == 0x80;
      // Each continuation byte adds six bits. For C3 A9 the lead leaves 3, and (3 << 6) | 0x29
      // gives 0xE9.
      code = (code << 6) | (next & 0x3F);
    }
    if (!valid) {
      wide.push_back(static_cast<wchar_t>(0xFFFD));
      // Only one byte is skipped, so a valid character that starts right after a broken lead byte
      // is still decoded.
      ++i;
      continue;
    }
    // Where wchar_t has 16 bits, a code above 0xFFFF needs a surrogate pair. U+1F600 becomes
    // 0xF600 after the subtraction, whose upper bits 0x3D and lower bits 0x200 give D83D DE00.
    if (sizeof(wchar_t) == 2 && code > 0xFFFF) {
      code -= 0x10000;
      wide.push_back(static_cast<wchar_t>(0xD800 + (code >> 10)));
      wide.push_back(static_cast<wchar_t>(0xDC00 + (code & 0x3FF)));
    } else {
      wide.push_back(static_cast<wchar_t>(code));
    }
    i += static_cast<std::size_t>(length);
  }
  return wide;
}

// A group holds every role that one of its role attributes names: setGroupType keeps one, and a
// second one added beside it (SetIntegerAttrib without replace) gives the group a second role.
bool roleTest(const ENTITY* entity, Tv_AttribTransfer::QIROTorvGroupType role, bool& flag) {
  // The return value says whether the entity is a live collection at all; flag says whether it has
  // the role. When the answer is false, flag is not touched.
  const ENTITY* owner = live_entity(entity);
  if (owner == nullptr || !is_VELCOLLECTION(owner)) return false;
  flag = false;
  // Every attribute is looked at rather than just the first of the name, since the role asked for
  // may be in a later one. The walk ends as soon as flag turns true.
  for (ATTRIB* a = find_attrib(owner, ATTRIB_GEN_NAME_TYPE); a != nullptr && !flag;
       a = find_next_attrib(a, ATTRIB_GEN_NAME_TYPE)) {
    const ATTRIB_GEN_NAME* named = static_cast<const ATTRIB_GEN_NAME*>(a);
    flag = named->has_name(kGroupType) && is_ATTRIB_GEN_INTEGER(named) &&
           static_cast<const ATTRIB_GEN_INTEGER*>(named)->value() == role;
  }
  return true;
}

bool isLiveCollection(const ENTITY* entity) {
  const ENTITY* owner = live_entity(entity);
  return owner != nullptr && is_VELCOLLECTION(owner);
}

double clampUnit(double component) {
  // Written as a negated comparison because a NaN fails every comparison; component <= 0.0 would
  // let it through. So -0.2 and NaN give 0, 0.4 stays, and 1.5 gives 1.
  if (!(component > 0.0)) return 0.0;  // NaN too
  return component < 1.0 ? component : 1.0;
}

}  // namespace

bool Tv_AttribTransfer::isLayer(const ENTITY* entity, bool& flag) {
  return roleTest(entity, QIROTorvGroupLayer, flag);
}

bool Tv_AttribTransfer::isLayerFilter(const ENTITY* entity, bool& flag) {
  return roleTest(entity, QIROTorvGroupLayerFilter, flag);
}

bool Tv_AttribTransfer::isSelectionSet(const ENTITY* entity, bool& flag) {
  return roleTest(entity, QIROTorvGroupSelectionSet, flag);
}

bool Tv_AttribTransfer::isVELCollection(const ENTITY* entity) {
  const ENTITY* owner = live_entity(entity);
  // Compares the identity at level 0 with the collection type itself, where the group methods
  // below rely on is_VELCOLLECTION.
  return owner != nullptr && owner->identity(0) == VELCOLLECTION_TYPE;
}

// Reports the first role attribute only; a group given several roles has to be asked through
// isLayer, isLayerFilter and isSelectionSet.
bool Tv_AttribTransfer::getGroupType(const ENTITY* entity, QIROTorvGroupType& type) {
  int value = 0;
  if (!isLiveCollection(entity) || !readInteger(entity, kGroupType, value)) return false;
  // The stored integer is cast without a range check, so a caller should expect numbers that match
  // no enumerator.
  type = static_cast<QIROTorvGroupType>(value);
  return true;
}

bool Tv_AttribTransfer::setGroupType(ENTITY* entity, QIROTorvGroupType type) {
  return isLiveCollection(entity) && writeInteger(entity, kGroupType, type);
}

bool Tv_AttribTransfer::getLayerFilterType(const ENTITY* entity, int& type) {
  return isLiveCollection(entity) && readInteger(entity, kLayerFilterType, type);
}

bool Tv_AttribTransfer::setLayerFilterType(ENTITY* entity, int type) {
  return isLiveCollection(entity) && writeInteger(entity, kLayerFilterType, type);
}

bool Tv_AttribTransfer::getLabel(const ENTITY* entity, QIROString& label) {
  // Falls back to kLabel when the foreign name is absent or does not hold text. When both are
  // present the foreign one wins.
  return readText(entity, kForeignLabel, label) || readText(entity, kLabel, label);
}

bool Tv_AttribTransfer::setLabel(ENTITY* entity, const QIROString& label) {
  return writeText(entity, kLabel, label);
}

bool Tv_AttribTransfer::getID(const ENTITY* entity, int& id) {
  return readInteger(entity, kId, id);
}

// Serves ids of either kind: an integer id 42 comes back as "42", and a text id is returned as
// stored.
bool Tv_AttribTransfer::getID(const ENTITY* entity, QIROString& id) {
  int number = 0;
  if (readInteger(entity, kId, number)) {
    id = QIROString(std::to_string(number));
    return true;
  }
  return readText(entity, kId, id);
}

bool Tv_AttribTransfer::setID(ENTITY* entity, int id) {
  return writeInteger(entity, kId, id);
}

bool Tv_AttribTransfer::getCurrent(const ENTITY* entity, bool& current) {
  int value = 0;
  if (!readInteger(entity, kCurrent, value)) return false;
  // Any non-zero number counts as current, though setCurrent writes only 0 or 1.
  current = value != 0;
  return true;
}

bool Tv_AttribTransfer::setCurrent(ENTITY* entity, bool current) {
  return writeInteger(entity, kCurrent, current ? 1 : 0);
}

bool Tv_AttribTransfer::getLayer(const ENTITY* entity, int& layer) {
  // A foreign layer takes precedence, as the foreign name does in getLabel.
  return readInteger(entity, kForeignLayer, layer) || readInteger(entity, kLayer, layer);
}

// The two unnamed flags have no effect on the result. An existing colour attribute is changed in
// place, so repeated calls do not pile up colours on the entity.
bool Tv_AttribTransfer::setColor(ENTITY* entity, const rgb_color& colour, bool, bool) {
  ENTITY* owner = live_entity(entity);
  if (owner == nullptr) return false;
  const double red = clampUnit(colour.red());
  const double green = clampUnit(colour.green());
  const double blue = clampUnit(colour.blue());
  API_BEGIN
  ATTRIB* found = find_attrib(owner, ATTRIB_RGB_TYPE);
  if (found != nullptr) {
    static_cast<ATTRIB_RGB*>(found)->set_color(red, green, blue);
  } else if (new ATTRIB_RGB(owner, red, green, blue) == nullptr) {
    sys_error(veltorv::out_of_memory_error());
  }
  API_END
  return result.ok();
}

bool Tv_AttribTransfer::setShow(ENTITY* entity, int show) {
  return writeInteger(entity, kShow, show);
}

bool Tv_AttribTransfer::IsAttribPresent(const ENTITY* entity, const char* name) {
  const ENTITY* owner = live_entity(entity);
  // Any generic named attribute counts, whatever its kind, so a typed getter may still fail for a
  // name that is reported present.
  return owner != nullptr && isName(name) && firstNamed(owner, name) != nullptr;
}

// Without replace the new attribute goes behind older ones of the same name, and readInteger keeps
// answering with the oldest. With replace they all go, and the new one carries the actions given.
bool Tv_AttribTransfer::SetIntegerAttrib(ENTITY* entity, const char* name, int value, bool replace,
                                         split_action split, merge_action merge, trans_action trans,
                                         copy_action copy) {
  return writeInteger(entity, name, value, replace ? WriteMode::ReplaceAll : WriteMode::AddBeside,
                      Actions{split, merge, trans, copy});
}

bool Tv_AttribTransfer::SetStringAttrib(ENTITY* entity, const char* name, const QIROString& value,
                                        bool replace, split_action split, merge_action merge,
                                        trans_action trans, copy_action copy, bool wide) {
  const WriteMode mode = replace ? WriteMode::ReplaceAll : WriteMode::AddBeside;
  const Actions actions{split, merge, trans, copy};
  if (!wide) return writeText(entity, name, value, mode, actions);
  // The wide copy must stay in a local variable, because writeNamed receives just a pointer into
  // it.
  const std::wstring text = wideFromUtf8(value.str());
  return writeNamed<ATTRIB_GEN_WSTRING, const wchar_t*>(entity, name, text.c_str(),
                                                        is_ATTRIB_GEN_WSTRING, mode, actions);
}

bool Tv_AttribTransfer::SetValue(ENTITY* entity, const QIROString& value) {
  return writeText(entity, kValue, value);
}

bool Tv_AttribTransfer::SetValueType(ENTITY* entity, int type) {
  return writeInteger(entity, kValueType, type);
}

bool Tv_AttribTransfer::setBlendSurfaceAttrib(FACE* face) {
  // The face is marked with kMarkActions, so both parts of a split face carry the mark.
  return is_FACE(live_entity(face)) &&
         writeInteger(face, kBlendSurface, 1, WriteMode::Update, kMarkActions);
}

// False covers an absent mark, a mark of 0 and an entity that is not a live face.
bool Tv_AttribTransfer::getBlendSurfaceAttrib(const FACE* face) {
  int value = 0;
  return is_FACE(live_entity(face)) && readInteger(face, kBlendSurface, value) && value != 0;
}

bool Tv_AttribTransfer::setSurfUnBoundness(FACE* face) {
  return is_FACE(live_entity(face)) &&
         writeInteger(face, kUnboundedSurface, 1, WriteMode::Update, kMarkActions);
}

bool Tv_AttribTransfer::SetCurveUnboundness(EDGE* edge) {
  return is_EDGE(live_entity(edge)) &&
         writeInteger(edge, kUnboundedCurve, 1, WriteMode::Update, kMarkActions);
}

// Copies whatever the exporter can supply. A property it does not have is skipped and does not
// count as failure, so true can also mean that there was nothing to write. A failed write does not
// stop the later ones.
bool Tv_AttribTransfer::transferAttributes(ENTITY* entity, const QIROIdentifier& source,
                                           QIROAttributeExporter* exporter, bool transferLayer) {
  if (live_entity(entity) == nullptr || exporter == nullptr) return false;
  bool allWritten = true;
  double rgba[4] = {0.0, 0.0, 0.0, 0.0};
  if (exporter->GetColor(source, rgba) == 0) {
    // Only the first three components are used; the fourth has no place in the colour attribute.
    allWritten &= setColor(entity, rgb_color(rgba[0], rgba[1], rgba[2]), false, false);
  }
  QIROString name;
  if (exporter->GetName(source, name) == 0 && !name.IsEmpty()) {
    allWritten &= setLabel(entity, name);
  }
  bool show = true;
  // Just the hidden state is recorded: a visible source writes no show attribute, whereas pick
  // below is written for both states.
  if (exporter->GetShow(source, show) == 0 && !show) allWritten &= setShow(entity, 0);
  double thickness = 0.0;
  if (exporter->GetThickness(source, thickness) == 0) {
    allWritten &= writeReal(entity, kThickness, thickness);
  }
  bool pick = false;
  if (exporter->GetPick(source, pick) == 0) allWritten &= writeInteger(entity, kPick, pick ? 1 : 0);
  int lineType = 0;
  if (exporter->GetLineType(source, lineType) == 0) {
    allWritten &= writeInteger(entity, kLineType, lineType);
  }
  int layer = -1;
  // Layer 0 is a valid layer and is written; a negative number is treated as no layer.
  if (transferLayer && exporter->GetLayer(source, layer) == 0 && layer >= 0) {
    allWritten &= writeInteger(entity, kLayer, layer);
  }
  return allWritten;
}

// Unlike transferAttributes, this answers false when the source has no id or an empty one, so
// false does not always mean a failed write.
bool Tv_AttribTransfer::transferPIDAttribute(ENTITY* entity, const QIROIdentifier& source,
                                             QIROAttributeExporter* exporter) {
  if (live_entity(entity) == nullptr || exporter == nullptr) return false;
  QIROString id;
  if (exporter->GetPID(source, id) != 0 || id.IsEmpty()) return false;
  return writeText(entity, kPid, id);
}

bool Tv_AttribTransfer::transferPNameAttribute(ENTITY* entity, const QIROIdentifier& source,
                                               QIROAttributeExporter* exporter) {
  if (live_entity(entity) == nullptr || exporter == nullptr) return false;
  QIROString productName;
  if (exporter->GetPName(source, productName) != 0 || productName.IsEmpty()) return false;
  return writeText(entity, kPname, productName);
}

bool Tv_AttribTransfer::transferSurfUnboundedness(FACE* face, const QIROIdentifier& source,
                                                  QIROAttributeExporter* exporter) {
  if (!is_FACE(live_entity(face)) || exporter == nullptr) return false;
  bool unbounded = false;
  // A bounded source also gives false and leaves the face as it is; true means that the mark was
  // written.
  if (exporter->GetSurfaceUnboundedness(source, unbounded) != 0 || !unbounded) return false;
  return setSurfUnBoundness(face);
}
