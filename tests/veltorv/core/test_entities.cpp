/*
 * Implements a node entity and a leaf derived from it, with what the kernel needs to save,
 * restore, copy and roll them back. Each level's save_common names its type, calls its parent and
 * then writes its own fields, and restore_common must read them in that same order. A copy goes
 * through stages: copy_scan collects linked entities, copy_data makes copies whose links are list
 * positions, and fix_pointers turns those positions into addresses. Setters call backup() before
 * they change a field.
 */
#include "test_entities.h"

#include <cstdint>
#include <cstring>

#include "veltorv/DEBUG_LIST.h"
#include "veltorv/ENTITY_LIST.h"
#include "veltorv/METHOD_ARGS.h"
#include "veltorv/METHOD_ID.h"
#include "veltorv/METHOD_TABLE.h"
#include "veltorv/savres.h"

// The leaf registers before its parent: its registration goes into TEST_NODE_subclasses while
// TEST_NODE itself is not registered yet.
TORV_DEFINE_TYPE(TEST_LEAF, "test_leaf", TEST_NODE_subclasses)
TORV_DEFINE_TYPE(TEST_NODE, "test_node", ENTITY_subclasses)

TORV_DEFINE_IDENTITY(TEST_NODE, ENTITY, 1)
TORV_DEFINE_IS(TEST_NODE, 1)
TORV_DEFINE_TYPE_NAME_AND_SIZE(TEST_NODE, "test_node")
TORV_DEFINE_IDENTITY(TEST_LEAF, TEST_NODE, 2)
TORV_DEFINE_IS(TEST_LEAF, 2)
TORV_DEFINE_TYPE_NAME_AND_SIZE(TEST_LEAF, "test_leaf")

namespace {
// One table shared by all nodes, leaves included, since TEST_LEAF does not override call_method.
METHOD_TABLE nodeMethods;

// Packs a list position into a pointer field. The result must not be followed until fix_pointers
// has replaced it.
ENTITY* asRef(int position) { return reinterpret_cast<ENTITY*>(static_cast<std::intptr_t>(position)); }
}  // namespace

void (*test_node_destroyed)(const TEST_NODE*) = nullptr;

TEST_NODE::~TEST_NODE() {
  if (test_node_destroyed != nullptr) test_node_destroyed(this);
}

// The backup comes first because state recorded after the assignment would already hold the new
// value.
void TEST_NODE::set_value(int value) {
  backup();
  value_ = value;
}

void TEST_NODE::set_weight(double weight) {
  backup();
  weight_ = weight;
}

void TEST_NODE::set_name(const std::string& name) {
  backup();
  name_ = name;
}

void TEST_NODE::set_link(ENTITY* link) {
  backup();
  link_ = link;
}

// The assignment copies link_ as an address, so the copy refers to the same entity as the
// original.
ENTITY* TEST_NODE::make_copy() const {
  TEST_NODE* copy = new TEST_NODE();
  if (copy == nullptr) return nullptr;
  *copy = *this;
  fixup_copy(copy);
  return copy;
}

void TEST_NODE::save(ENTITY_LIST& list) const {
  save_begin(0);
  save_common(list);
  save_end(list);
}

void TEST_NODE::save_common(ENTITY_LIST& list) const {
  write_id_level("test_node", 1);
  ENTITY::save_common(list);
  write_int(value_);
  write_real(weight_);
  // The size is passed along so that a name with a zero byte is written whole.
  write_literal(name_.c_str(), static_cast<int>(name_.size()));
  write_ptr(link_);
}

void TEST_NODE::restore_common() {
  ENTITY::restore_common();
  value_ = read_int();
  weight_ = read_real();
  name_ = read_string();
  link_ = read_ptr();
}

void TEST_NODE::copy_scan(ENTITY_LIST& list, SCAN_TYPE reason, bool dpcpy_skip) const {
  ENTITY::copy_scan(list, reason, dpcpy_skip);
  list.add(link_);
}

ENTITY* TEST_NODE::copy_data(ENTITY_LIST& list, pointer_map* pm, bool dpcpy_skip, SCAN_TYPE reason) const {
  TEST_NODE* copy = new TEST_NODE();
  if (copy == nullptr) return nullptr;
  copy->copy_common(list, this, pm, dpcpy_skip, reason);
  return copy;
}

// Runs on the new entity and reads from the old one. The link becomes the position of its target
// in list.
void TEST_NODE::copy_common(ENTITY_LIST& list, const TEST_NODE* from, pointer_map* pm, bool dpcpy_skip,
                            SCAN_TYPE reason) {
  ENTITY::copy_common(list, from, pm, dpcpy_skip, reason);
  value_ = from->value_;
  weight_ = from->weight_;
  name_ = from->name_;
  link_ = asRef(list.lookup(from->link_));
}

void TEST_NODE::fix_pointers(ENTITY* array[], SCAN_TYPE reason) {
  ENTITY::fix_pointers(array, reason);
  link_ = read_array(array, link_);
}

void TEST_NODE::debug_ent(FILE* file) const {
  ENTITY::debug_ent(file);
  torv_fprintf(file, "\tvalue %d\n", value_);
  debug_new_pointer("link", link_, file);
}

// Returns 0 unless both argument type names are present and equal as text. A matching call tries
// the node table first, then ENTITY.
int TEST_NODE::call_method(const METHOD_ID& id, const METHOD_ARGS& args) {
  const char* given = args.id();
  if (id.arg_type() == nullptr || given == nullptr || std::strcmp(id.arg_type(), given) != 0) return 0;
  if (METHOD_FN fn = nodeMethods.find(id)) return fn(this, args);
  return ENTITY::call_method(id, args);
}

int TEST_NODE::add_method(const METHOD_ID& id, METHOD_FN fn) { return nodeMethods.add(id, fn); }

TEST_LEAF::TEST_LEAF() { label_[0] = '\0'; }

// Keeps at most 15 characters and sets the last byte itself, since strncpy adds no terminator when
// it cuts. A null label becomes an empty one.
void TEST_LEAF::set_label(const char* label) {
  backup();
  std::strncpy(label_, label != nullptr ? label : "", sizeof label_ - 1);
  label_[sizeof label_ - 1] = '\0';
}

ENTITY* TEST_LEAF::make_copy() const {
  TEST_LEAF* copy = new TEST_LEAF();
  if (copy == nullptr) return nullptr;
  *copy = *this;
  fixup_copy(copy);
  return copy;
}

void TEST_LEAF::save(ENTITY_LIST& list) const {
  save_begin(0);
  save_common(list);
  save_end(list);
}

void TEST_LEAF::save_common(ENTITY_LIST& list) const {
  write_id_level("test_leaf", 2);
  TEST_NODE::save_common(list);
  write_literal(label_);
}

void TEST_LEAF::restore_common() {
  TEST_NODE::restore_common();
  // The field size goes along as the limit, so a 16-character literal is refused rather than cut.
  read_string(label_, static_cast<int>(sizeof label_));
}

ENTITY* TEST_LEAF::copy_data(ENTITY_LIST& list, pointer_map* pm, bool dpcpy_skip, SCAN_TYPE reason) const {
  TEST_LEAF* copy = new TEST_LEAF();
  if (copy == nullptr) return nullptr;
  copy->copy_common(list, this, pm, dpcpy_skip, reason);
  // The inherited copy_common knows only the node's fields, so the label is copied here.
  std::memcpy(copy->label_, label_, sizeof label_);
  return copy;
}
