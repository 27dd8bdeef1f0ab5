// The table of the connector's named attributes and the writer that makes them with the actions
// of their row.
#include "util/QIROTorvBRepAttribTransfer.h"

#include <cstring>
#include <initializer_list>
#include <iterator>

#include "qirotorvbase/QIROTorvEntityUtils.h"
#include "qirotorvbase/QIRO_SOURCE_OBJECT_ATTRIB.h"
#include "veltorv/VELvector.h"
#include "veltorv/api_block.h"
#include "veltorv/api_named_attrib.h"

namespace {

using Kind = QIROTorvNamedKind;

enum class Use { Value, Flag, ReadOnly };

// Values taken over from the source stay on one piece when the owner is split; flags and factors
// go onto every piece. Both are kept through merges and transforms and carried by copies. Names
// that are only read get the kernel's defaults, which nothing uses.
constexpr QIROTorvNamedAttribute row(const char* name, Kind kind, Use use) {
  return {name, kind, use != Use::ReadOnly, use == Use::Flag ? SplitCopy : SplitKeep, MergeKeepKept, TransIgnore,
          CopyCopy};
}

const QIROTorvNamedAttribute kNamedAttributes[] = {
    row("ATTRIB_XTORV_ALIAS", Kind::NarrowText, Use::Value),
    row("entity source", Kind::SourceObject, Use::Value),
    // Instance names made through the kernel-base library's string writer carry the flag actions.
    row("ATTRIB_XTORV_NAME", Kind::Text, Use::Value),
    row("ATTRIB_XTORV_ID", Kind::NarrowText, Use::Value),
    row("ATTRIB_XTORV_LAYER", Kind::Integer, Use::Value),
    row("ATTRIB_XTORV_LINEFONT", Kind::Integer, Use::Value),
    row("ATTRIB_XTORV_LINEWEIGHT", Kind::Integer, Use::Value),
    row("ATTRIB_XTORV_SHOW", Kind::Integer, Use::ReadOnly),
    row("ATTRIB_XTORV_THICKNESS", Kind::Real, Use::ReadOnly),
    row("ATTRIB_XTORV_PICK", Kind::Integer, Use::ReadOnly),
    row("ATTRIB_XTORV_LINETYPE", Kind::Integer, Use::ReadOnly),
    row("ATTRIB_XTORV_LAYER_NAME", Kind::Text, Use::ReadOnly),
    row("ATTRIB_XTORV_CONVFACT", Kind::Real, Use::Flag),
    row("ATTRIB_XTORV_SEPARATED_BODIES", Kind::Integer, Use::Flag),
    row("ATTRIB_XTORV_ANALYTIC_SURFACE", Kind::Any, Use::ReadOnly),
    row("VELATTRIB_UNBOUNDED_PLANE", Kind::Integer, Use::Flag),
    row("VELATTRIB_UNBOUNDED_SURFACE", Kind::Integer, Use::ReadOnly),
    row("VELATTRIB_FREE_SURFACE", Kind::Integer, Use::Flag),
    row("VELATTRIB_FREE_CURVE", Kind::Integer, Use::Flag),
    row("VELATTRIB_FREE_POINT", Kind::Integer, Use::Flag),
    row("VELATTRIB_ASSY_CUT_TOOL", Kind::Integer, Use::Flag),
    row("PSET", Kind::NarrowText, Use::Value),
    row("MDI", Kind::NarrowText, Use::Value),
    row("MDI_VECTOR", Kind::Vector, Use::Value),
    // The framework's own names, read before the connector's name of the same meaning.
    row("QIRO_LAYER", Kind::Integer, Use::ReadOnly),
    row("QIRO_NAME", Kind::Text, Use::ReadOnly),
    row("QIRO_THICKNESS", Kind::Real, Use::ReadOnly),
    row("QIRO_PICK", Kind::Integer, Use::ReadOnly),
    row("QIRO_SHOW", Kind::Integer, Use::ReadOnly),
    row("QIRO_LINETYPE", Kind::Integer, Use::ReadOnly),
    row("QIRO_LINEFONT", Kind::Integer, Use::ReadOnly),
    // Older names, read last and only when asked for.
    row("AttDW_Ps_Layer", Kind::Integer, Use::ReadOnly),
    row("AttDW_Ps_Label", Kind::NarrowText, Use::ReadOnly),
    row("AttDW_Ps_Thickness", Kind::Real, Use::ReadOnly),
    row("AttDW_Ps_Pick", Kind::Integer, Use::ReadOnly),
    row("AttDW_Ps_Show", Kind::Integer, Use::ReadOnly),
    row("AttDW_Ps_LineType", Kind::Integer, Use::ReadOnly),
};

// The row when the connector may write that name with a value of that kind.
const QIROTorvNamedAttribute* writableRow(ENTITY* owner, const char* name, std::initializer_list<Kind> kinds) {
  if (QIROTorvEntityUtils::GetEntity(owner) == nullptr) return nullptr;
  const QIROTorvNamedAttribute* row = QIROTorvBRepAttribTransfer::findNamedAttribute(name);
  if (row == nullptr || !row->written) return nullptr;
  for (Kind kind : kinds) {
    if (row->kind == kind) return row;
  }
  return nullptr;
}

template <class Value>
bool addGeneric(ENTITY* owner, const char* name, Value value, std::initializer_list<Kind> kinds) {
  const QIROTorvNamedAttribute* row = writableRow(owner, name, kinds);
  return row != nullptr &&
         api_add_generic_named_attribute(owner, row->name, value, row->split, row->merge, row->trans, row->copy).ok();
}

}  // namespace

int QIROTorvBRepAttribTransfer::namedAttributeCount() { return static_cast<int>(std::size(kNamedAttributes)); }

const QIROTorvNamedAttribute* QIROTorvBRepAttribTransfer::namedAttributeAt(int index) {
  if (index < 0 || index >= namedAttributeCount()) return nullptr;
  return &kNamedAttributes[index];
}

const QIROTorvNamedAttribute* QIROTorvBRepAttribTransfer::findNamedAttribute(const char* name) {
  if (name == nullptr) return nullptr;
  for (const QIROTorvNamedAttribute& row : kNamedAttributes) {
    if (std::strcmp(row.name, name) == 0) return &row;
  }
  return nullptr;
}

bool QIROTorvBRepAttribTransfer::addNamedAttribute(ENTITY* owner, const char* name, int value) {
  return addGeneric(owner, name, value, {Kind::Integer});
}

bool QIROTorvBRepAttribTransfer::addNamedAttribute(ENTITY* owner, const char* name, double value) {
  return addGeneric(owner, name, value, {Kind::Real});
}

bool QIROTorvBRepAttribTransfer::addNamedAttribute(ENTITY* owner, const char* name, const char* value) {
  return addGeneric(owner, name, value, {Kind::NarrowText, Kind::Text});
}

bool QIROTorvBRepAttribTransfer::addNamedAttribute(ENTITY* owner, const char* name, const wchar_t* value) {
  return addGeneric(owner, name, value, {Kind::Text});
}

bool QIROTorvBRepAttribTransfer::addNamedAttribute(ENTITY* owner, const char* name, const VELvector& value) {
  return addGeneric(owner, name, value, {Kind::Vector});
}

bool QIROTorvBRepAttribTransfer::addNamedAttribute(ENTITY* owner, const char* name, void* source) {
  const QIROTorvNamedAttribute* row = writableRow(owner, name, {Kind::SourceObject});
  if (row == nullptr) return false;
  API_BEGIN
    new QIRO_SOURCE_OBJECT_ATTRIB(owner, row->name, source, row->split, row->merge, row->trans, row->copy);
  API_END
  return result.ok();
}
