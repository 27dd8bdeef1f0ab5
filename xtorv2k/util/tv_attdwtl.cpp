/*
 * Implements the save, restore, copy and owner-notification behaviour of kernel attributes that
 * carry IGES and VDA source data. The frame macros define each class against its parent's subclass
 * list, and the methods below fill in what differs per class. A save runs from the most derived
 * class down to ATTRIB, each level writing its id before its own fields, while a restore and a
 * structural copy run the base first and then the same fields in the same order. Owner events
 * follow one of two patterns: descriptive attributes ignore them, while directory entries and
 * surface ranges attach a fresh attribute to the other entity. Fields whose values must survive a
 * save have to appear in save_common, restore_common and copy_common alike.
 */
#include "util/tv_attdwtl.h"

#include <cinttypes>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <new>
#include <string>

#include "veltorv/DEBUG_LIST.h"
#include "veltorv/entity_registry.h"
#include "veltorv/error_system.h"
#include "veltorv/savres.h"

// Registration order: the IGES family, then the VDA family.
TV_ATTRIB_DEFINE_FRAME(ATTRIB_DWTL_IGES, ATTRIB, "attrib_dwtl_iges", 2, ATTRIB_subclasses)
TV_ATTRIB_DEFINE_FRAME(ATTRIB_DWTL_IGES_LAYER, ATTRIB_DWTL_IGES, "attrib_dwtl_iges_layer", 3,
                       ATTRIB_DWTL_IGES_subclasses)
TV_ATTRIB_DEFINE_FRAME(ATTRIB_DWTL_IGES_LABEL, ATTRIB_DWTL_IGES, "attrib_dwtl_iges_label", 3,
                       ATTRIB_DWTL_IGES_subclasses)
TV_ATTRIB_DEFINE_FRAME(ATTRIB_DWTL_IGES_COLOR, ATTRIB_DWTL_IGES, "attrib_dwtl_iges_color", 3,
                       ATTRIB_DWTL_IGES_subclasses)
TV_ATTRIB_DEFINE_FRAME(ATTRIB_DWTL_IGES_LINEWEIGHT, ATTRIB_DWTL_IGES,
                       "attrib_dwtl_iges_LINEWEIGHT", 3, ATTRIB_DWTL_IGES_subclasses)
TV_ATTRIB_DEFINE_FRAME(ATTRIB_DWTL_IGES_DE_ENTRY, ATTRIB_DWTL_IGES, "attrib_dwtl_iges_de_entry",
                       3, ATTRIB_DWTL_IGES_subclasses)
TV_ATTRIB_DEFINE_FRAME(ATTRIB_DWTL_IGES_LINEFONT, ATTRIB_DWTL_IGES, "attrib_dwtl_iges_linefont",
                       3, ATTRIB_DWTL_IGES_subclasses)
TV_ATTRIB_DEFINE_FRAME(ATTRIB_DWTL_IGES_TORV_SURF_RANGE, ATTRIB_DWTL_IGES,
                       "attrib_dwtl_iges_torv_surf_range", 3, ATTRIB_DWTL_IGES_subclasses)
TV_ATTRIB_DEFINE_FRAME(ATTRIB_DWTL_IGES_SURF_RANGE, ATTRIB_DWTL_IGES,
                       "attrib_dwtl_iges_surf_range", 3, ATTRIB_DWTL_IGES_subclasses)
TV_ATTRIB_DEFINE_FRAME(ATTRIB_DWTL_IGES_SRFMAP, ATTRIB_DWTL_IGES, "attrib_dwtl_iges_srfmap", 3,
                       ATTRIB_DWTL_IGES_subclasses)
TV_ATTRIB_DEFINE_FRAME(ATTRIB_DWTL_VDA, ATTRIB, "attrib_dwtl_vda", 2, ATTRIB_subclasses)
TV_ATTRIB_DEFINE_FRAME(ATTRIB_VDA, ATTRIB_DWTL_VDA, "attrib_vda", 3, ATTRIB_DWTL_VDA_subclasses)

namespace {

// A real that a restore can read again: the reader takes finite values only, so a save of
// anything else fails rather than writing a record that no restore accepts.
void writeFiniteReal(double value) {
  // std::isfinite is false for NaN as well as for both infinities, so this one test covers every
  // value the reader refuses. It stands before the write so that the error is raised before the
  // value reaches the record.
  if (!std::isfinite(value)) sys_error(veltorv::error_number(veltorv::SaveError::BadNumber));
  write_real(value);
}

// A fixed text field as a literal: its characters up to the terminator, at most capacity - 1 of
// them even when the field was filled without one.
void writeFixedText(const char* text, std::size_t capacity) {
  // The bound is tested before the character, so a field without a terminator is not read past its
  // end. With a capacity of 16, "ABC" gives length 3 and sixteen non-zero characters give 15.
  // Writing length + 1 < capacity also avoids the unsigned wrap that capacity - 1 would have for
  // 0.
  std::size_t length = 0;
  while (length + 1 < capacity && text[length] != '\0') ++length;
  // The length is passed explicitly because the text need not be terminated at that point. An
  // empty field is still written, as a literal of length 0, since the restore of these fields
  // reads a literal unconditionally.
  write_literal(text, static_cast<int>(length));
}

// Copies the whole array, not just the text, so both sides must be at least capacity bytes and
// must not overlap. The last byte is then forced to zero: a source filled with 16 characters and
// no terminator arrives as its first 15.
void copyFixedText(char* to, const char* from, std::size_t capacity) {
  std::memcpy(to, from, capacity);
  to[capacity - 1] = '\0';
}

// Whether an attribute may be attached to e: a null or dead entity would leave it without owner.
bool canOwn(const ENTITY* e) {
  // The null test comes first, so live_entity is asked only about a real pointer. The
  // notifications that create attributes go through this check before calling new.
  return e != nullptr && live_entity(e) != nullptr;
}

// A heap copy of text (null for null; null too when no memory is left).
char* duplicateText(const char* text, std::size_t length) {
  // Null stays null, which lets ATTRIB_VDA keep "no path" apart from an empty path; the latter
  // becomes a one-byte array holding only the terminator.
  if (text == nullptr) return nullptr;
  // One byte more than the text, for the terminator. The nothrow form turns a failed allocation
  // into a null result, which the caller has to tell apart from a null input if it matters. The
  // caller owns the array and frees it with delete[].
  char* copy = new (std::nothrow) char[length + 1];
  if (copy == nullptr) return nullptr;
  // Copies by length rather than up to a terminator, so the source may be a buffer that is not
  // terminated, such as the data of a std::string with its size.
  std::memcpy(copy, text, length);
  copy[length] = '\0';
  return copy;
}

// For terminated text. The null test has to precede strlen, which is undefined for a null pointer.
char* duplicateText(const char* text) {
  return text == nullptr ? nullptr : duplicateText(text, std::strlen(text));
}

// The components of the IGES standard colours 1 (black) to 8 (white).
constexpr double kStandardColors[8][3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1},
                                          {1, 1, 0}, {1, 0, 1}, {0, 1, 1}, {1, 1, 1}};

}  // namespace

// ---- ATTRIB_DWTL_IGES -----------------------------------------------------------------------

ATTRIB_DWTL_IGES::ATTRIB_DWTL_IGES(ENTITY* owner) : ATTRIB(owner) {}

// Writes this level's id and hands over to ATTRIB; derived classes call it after writing their own
// id. A label record therefore starts with "attrib_dwtl_iges_label" 3, then "attrib_dwtl_iges" 2,
// then what ATTRIB writes, and the label's own fields come last. Name and level must match the
// frame definition above.
void ATTRIB_DWTL_IGES::save_common(ENTITY_LIST& list) const {
  write_id_level("attrib_dwtl_iges", 2);
  ATTRIB::save_common(list);
}

// There is no field to read at this level. The id and level written by save_common are not read
// here either, nor in the derived versions, which read only their fields.
void ATTRIB_DWTL_IGES::restore_common() { ATTRIB::restore_common(); }

// Passes straight through to ATTRIB. It still has to be in the chain, because every derived IGES
// copy_common starts by calling it.
void ATTRIB_DWTL_IGES::copy_common(ENTITY_LIST& list, const ATTRIB_DWTL_IGES* from,
                                   pointer_map* pm, bool dpcpy_skip, SCAN_TYPE reason) {
  ATTRIB::copy_common(list, from, pm, dpcpy_skip, reason);
}

void ATTRIB_DWTL_IGES::fixup_copy(ENTITY* copy) const { ATTRIB::fixup_copy(copy); }
void ATTRIB_DWTL_IGES::debug_ent(FILE* file) const { ATTRIB::debug_ent(file); }
// Leaves the answer to ATTRIB. The IGES classes derived from this one each override it with false.
bool ATTRIB_DWTL_IGES::is_deepcopyable() const { return ATTRIB::is_deepcopyable(); }
void ATTRIB_DWTL_IGES::lose() { ATTRIB::lose(); }

// ---- ATTRIB_DWTL_IGES_LAYER -----------------------------------------------------------------

ATTRIB_DWTL_IGES_LAYER::ATTRIB_DWTL_IGES_LAYER(ENTITY* owner) : ATTRIB_DWTL_IGES(owner) {}

// The type is tested first because layer_size_ is a count only for type 1. Type 1 with size 3
// gives 3, type 1 with size 0 or -1 gives 0, and a single layer number 25 (type 0) gives 0 rather
// than 10. The upper clamp keeps loops driven by this result inside layer_values_.
int ATTRIB_DWTL_IGES_LAYER::validValueCount() const {
  if (layer_type_ != 1 || layer_size_ <= 0) return 0;
  return layer_size_ < kMaxValues ? layer_size_ : kMaxValues;
}

void ATTRIB_DWTL_IGES_LAYER::set_single_layer(int layer) {
  // backup() comes before the first change, so that the state kept for roll-back is the old one.
  // The same order holds in the other setters here.
  backup();
  // The layer number shares the field that holds the count of a multi-valued layer. Size and type
  // must therefore change together: with the type left at 1, layer 7 would be taken for seven
  // valid entries.
  layer_size_ = layer;
  layer_type_ = 0;
}

void ATTRIB_DWTL_IGES_LAYER::set_mult_layer(const int& count, int* values) {
  backup();
  layer_type_ = 1;
  // Clamped from above only. A count of 12 is stored as 10; a count of -1 is stored as it is, and
  // the loop below then runs zero times.
  layer_size_ = count <= kMaxValues ? count : kMaxValues;
  if (values == nullptr) return;
  for (int i = 0; i < layer_size_; ++i) layer_values_[i] = values[i];
}

// The result tells the type, not whether anything was copied: a multi-valued layer without valid
// entries still returns 1. A null pointer is accepted and makes this a pure type query. The
// pointer itself is not changed, although it is passed by reference.
int ATTRIB_DWTL_IGES_LAYER::get_mult_layer(int*& values) const {
  if (layer_type_ != 1) return 0;
  if (values != nullptr) {
    for (int i = 0; i < validValueCount(); ++i) values[i] = layer_values_[i];
  }
  return 1;
}

int ATTRIB_DWTL_IGES_LAYER::operator==(const ATTRIB_DWTL_IGES_LAYER& other) const {
  if (layer_type_ != other.layer_type_ || layer_size_ != other.layer_size_) return 0;
  // Only valid entries count. Numbers left in the array from an earlier multi-valued setting do
  // not make two single layers with the same layer number differ.
  for (int i = 0; i < validValueCount(); ++i) {
    if (layer_values_[i] != other.layer_values_[i]) return 0;
  }
  return 1;
}

void ATTRIB_DWTL_IGES_LAYER::save_common(ENTITY_LIST& list) const {
  write_id_level("attrib_dwtl_iges_layer", 3);
  ATTRIB_DWTL_IGES::save_common(list);
  // Size and type go before the values because the restore needs both to know how many integers
  // follow. Three layers 4, 7 and 9 are written as 3, 1, 4, 7, 9; the single layer 25 is written
  // as 25, 0.
  write_int(layer_size_);
  // An unknown type is written as single-valued. That agrees with the loop below, which writes no
  // values for a type other than 1, so the record stays consistent.
  write_int(layer_type_ == 0 || layer_type_ == 1 ? layer_type_ : 0);
  for (int i = 0; i < validValueCount(); ++i) write_int(layer_values_[i]);
}

void ATTRIB_DWTL_IGES_LAYER::restore_common() {
  ATTRIB_DWTL_IGES::restore_common();
  layer_size_ = read_int();
  const int type = read_int();
  // Mirrors the save: a type other than 0 or 1 is taken as single-valued, and no values are read
  // for it.
  layer_type_ = type == 0 || type == 1 ? type : 0;
  if (layer_type_ == 1) {
    int read = 0;
    while (read < layer_size_ && read < kMaxValues) layer_values_[read++] = read_int();
    // Brings the size down to what was really stored: a record with size 12 fills ten entries and
    // ends with size 10. When nothing was read, the size from the record is kept.
    if (read > 0) layer_size_ = read;
  }
}

void ATTRIB_DWTL_IGES_LAYER::copy_common(ENTITY_LIST& list, const ATTRIB_DWTL_IGES_LAYER* from,
                                         pointer_map* pm, bool dpcpy_skip, SCAN_TYPE reason) {
  ATTRIB_DWTL_IGES::copy_common(list, from, pm, dpcpy_skip, reason);
  layer_size_ = from->layer_size_;
  layer_type_ = from->layer_type_;
  // The count is taken from the source, whose size and type decide which entries mean something.
  // Entries beyond it keep whatever this attribute held.
  const int copied = from->validValueCount();
  for (int i = 0; i < copied; ++i) layer_values_[i] = from->layer_values_[i];
  // Applied only when values were copied. For a single layer the count is 0, and assigning it
  // would overwrite the layer number taken over above.
  if (copied > 0) layer_size_ = copied;
}

void ATTRIB_DWTL_IGES_LAYER::debug_ent(FILE* file) const {
  ATTRIB_DWTL_IGES::debug_ent(file);
  // The address is printed as a signed decimal integer; the PRIdPTR macro supplies the conversion
  // that fits std::intptr_t on the platform.
  torv_fprintf(file, "\tIGES_LAYER Attr : %" PRIdPTR "\n", reinterpret_cast<std::intptr_t>(this));
  torv_fprintf(file, "\t\tSize : %d", layer_size_);
  torv_fprintf(file, "\t: %s\n", layer_type_ == 1 ? "MultiValued" : "SingleValued");
  const int shown = validValueCount();
  if (shown > 0) {
    torv_fprintf(file, "\t\tValues : ");
    // The separator is chosen by position, so the last value ends the line instead of being
    // followed by a comma: 4, 7 and 9 print as "4, 7, 9".
    for (int i = 0; i < shown; ++i) torv_fprintf(file, i + 1 < shown ? "%d, " : "%d\n", layer_values_[i]);
  }
}

// A layer describes its source entity: pieces, merge partners and copies made by these
// notifications do not get one.
void ATTRIB_DWTL_IGES_LAYER::split_owner(ENTITY*) {}
void ATTRIB_DWTL_IGES_LAYER::merge_owner(ENTITY*, bool) {}
void ATTRIB_DWTL_IGES_LAYER::copy_owner(ENTITY*) {}

void ATTRIB_DWTL_IGES_LAYER::fixup_copy(ENTITY* copy) const { ATTRIB_DWTL_IGES::fixup_copy(copy); }
// Differs from the base class, which passes on ATTRIB's answer.
bool ATTRIB_DWTL_IGES_LAYER::is_deepcopyable() const { return false; }
void ATTRIB_DWTL_IGES_LAYER::lose() { ATTRIB_DWTL_IGES::lose(); }

// ---- ATTRIB_DWTL_IGES_LABEL -----------------------------------------------------------------

ATTRIB_DWTL_IGES_LABEL::ATTRIB_DWTL_IGES_LABEL(ENTITY* owner) : ATTRIB_DWTL_IGES(owner) {}

void ATTRIB_DWTL_IGES_LABEL::save_common(ENTITY_LIST& list) const {
  write_id_level("attrib_dwtl_iges_label", 3);
  ATTRIB_DWTL_IGES::save_common(list);
  // Subscript first, then the label; restore_common reads them in this order, and the two must be
  // changed together.
  write_int(subscript);
  writeFixedText(label, sizeof label);
}

void ATTRIB_DWTL_IGES_LABEL::restore_common() {
  ATTRIB_DWTL_IGES::restore_common();
  subscript = read_int();
  // Bounded: a longer literal fails the restore (the field holds 15 characters).
  read_string(label, static_cast<int>(sizeof label));
}

void ATTRIB_DWTL_IGES_LABEL::copy_common(ENTITY_LIST& list, const ATTRIB_DWTL_IGES_LABEL* from,
                                         pointer_map* pm, bool dpcpy_skip, SCAN_TYPE reason) {
  ATTRIB_DWTL_IGES::copy_common(list, from, pm, dpcpy_skip, reason);
  subscript = from->subscript;
  // The whole field is copied and terminated again, so the copy holds a proper string even when
  // the source label was filled to its last byte.
  copyFixedText(label, from->label, sizeof label);
}

// All three owner notifications are empty, as for layers: the label stays with the entity it was
// attached to.
void ATTRIB_DWTL_IGES_LABEL::split_owner(ENTITY*) {}
void ATTRIB_DWTL_IGES_LABEL::merge_owner(ENTITY*, bool) {}
void ATTRIB_DWTL_IGES_LABEL::copy_owner(ENTITY*) {}

void ATTRIB_DWTL_IGES_LABEL::fixup_copy(ENTITY* copy) const { ATTRIB_DWTL_IGES::fixup_copy(copy); }
void ATTRIB_DWTL_IGES_LABEL::debug_ent(FILE* file) const { ATTRIB_DWTL_IGES::debug_ent(file); }
bool ATTRIB_DWTL_IGES_LABEL::is_deepcopyable() const { return false; }
void ATTRIB_DWTL_IGES_LABEL::lose() { ATTRIB_DWTL_IGES::lose(); }

// ---- ATTRIB_DWTL_IGES_COLOR -----------------------------------------------------------------

ATTRIB_DWTL_IGES_COLOR::ATTRIB_DWTL_IGES_COLOR(ENTITY* owner) : ATTRIB_DWTL_IGES(owner) {}

void ATTRIB_DWTL_IGES_COLOR::save_common(ENTITY_LIST& list) const {
  write_id_level("attrib_dwtl_iges_color", 3);
  ATTRIB_DWTL_IGES::save_common(list);
  write_int(color_number);
  // Each component must be finite, or the save fails. The range [0, 1] is not checked here.
  for (double component : rgb) writeFiniteReal(component);
  writeFixedText(color_name, sizeof color_name);
}

void ATTRIB_DWTL_IGES_COLOR::restore_common() {
  ATTRIB_DWTL_IGES::restore_common();
  color_number = read_int();
  // The components are read for every colour number, standard ones included, because the save
  // always writes them. Skipping them would leave the reader standing at the wrong place for the
  // name.
  for (double& component : rgb) component = read_real();
  // For a standard colour the table replaces the components just read. Number 2 selects row 1,
  // which is 1, 0, 0 (red). Number 0 and numbers above 8 keep the components from the record; the
  // range test also keeps the index inside the eight rows.
  if (color_number >= 1 && color_number <= 8) {
    for (int i = 0; i < 3; ++i) rgb[i] = kStandardColors[color_number - 1][i];
  }
  read_string(color_name, static_cast<int>(sizeof color_name));
}

void ATTRIB_DWTL_IGES_COLOR::copy_common(ENTITY_LIST& list, const ATTRIB_DWTL_IGES_COLOR* from,
                                         pointer_map* pm, bool dpcpy_skip, SCAN_TYPE reason) {
  ATTRIB_DWTL_IGES::copy_common(list, from, pm, dpcpy_skip, reason);
  color_number = from->color_number;
  // Copied as they are: the standard-colour table is applied on restore only, so components
  // changed after a restore reach the copy unchanged.
  for (int i = 0; i < 3; ++i) rgb[i] = from->rgb[i];
  copyFixedText(color_name, from->color_name, sizeof color_name);
}

// Pieces, merge partners and owner copies get no colour from these notifications.
void ATTRIB_DWTL_IGES_COLOR::split_owner(ENTITY*) {}
void ATTRIB_DWTL_IGES_COLOR::merge_owner(ENTITY*, bool) {}
void ATTRIB_DWTL_IGES_COLOR::copy_owner(ENTITY*) {}

void ATTRIB_DWTL_IGES_COLOR::fixup_copy(ENTITY* copy) const { ATTRIB_DWTL_IGES::fixup_copy(copy); }
void ATTRIB_DWTL_IGES_COLOR::debug_ent(FILE* file) const { ATTRIB_DWTL_IGES::debug_ent(file); }
bool ATTRIB_DWTL_IGES_COLOR::is_deepcopyable() const { return false; }
void ATTRIB_DWTL_IGES_COLOR::lose() { ATTRIB_DWTL_IGES::lose(); }

// ---- ATTRIB_DWTL_IGES_LINEWEIGHT ------------------------------------------------------------

ATTRIB_DWTL_IGES_LINEWEIGHT::ATTRIB_DWTL_IGES_LINEWEIGHT(ENTITY* owner) : ATTRIB_DWTL_IGES(owner) {}

void ATTRIB_DWTL_IGES_LINEWEIGHT::save_common(ENTITY_LIST& list) const {
  // The capitals are deliberate in the sense that they must equal the name in the frame definition
  // above. Changing the case here alone would save the attribute under a name that its class is
  // not defined with.
  write_id_level("attrib_dwtl_iges_LINEWEIGHT", 3);
  ATTRIB_DWTL_IGES::save_common(list);
  // A NaN or infinite weight makes the save fail; zero and negative weights are written as they
  // are.
  writeFiniteReal(weight);
}

void ATTRIB_DWTL_IGES_LINEWEIGHT::restore_common() {
  ATTRIB_DWTL_IGES::restore_common();
  weight = read_real();
}

void ATTRIB_DWTL_IGES_LINEWEIGHT::copy_common(ENTITY_LIST& list,
                                              const ATTRIB_DWTL_IGES_LINEWEIGHT* from,
                                              pointer_map* pm, bool dpcpy_skip, SCAN_TYPE reason) {
  ATTRIB_DWTL_IGES::copy_common(list, from, pm, dpcpy_skip, reason);
  weight = from->weight;
}

// Empty like those of the colour: a line weight is not passed on to other entities here.
void ATTRIB_DWTL_IGES_LINEWEIGHT::split_owner(ENTITY*) {}
void ATTRIB_DWTL_IGES_LINEWEIGHT::merge_owner(ENTITY*, bool) {}
void ATTRIB_DWTL_IGES_LINEWEIGHT::copy_owner(ENTITY*) {}

void ATTRIB_DWTL_IGES_LINEWEIGHT::fixup_copy(ENTITY* copy) const { ATTRIB_DWTL_IGES::fixup_copy(copy); }
void ATTRIB_DWTL_IGES_LINEWEIGHT::debug_ent(FILE* file) const { ATTRIB_DWTL_IGES::debug_ent(file); }
bool ATTRIB_DWTL_IGES_LINEWEIGHT::is_deepcopyable() const { return false; }
void ATTRIB_DWTL_IGES_LINEWEIGHT::lose() { ATTRIB_DWTL_IGES::lose(); }

// ---- ATTRIB_DWTL_IGES_DE_ENTRY --------------------------------------------------------------

ATTRIB_DWTL_IGES_DE_ENTRY::ATTRIB_DWTL_IGES_DE_ENTRY(ENTITY* owner, int de_entry)
    : ATTRIB_DWTL_IGES(owner), de_entry_(de_entry) {}

void ATTRIB_DWTL_IGES_DE_ENTRY::set_de_entry(int de_entry) {
  backup();
  de_entry_ = de_entry;
}

// Prints nothing. The number does not appear in debug_ent either, which passes on to the base
// output.
void ATTRIB_DWTL_IGES_DE_ENTRY::debug(FILE*) const {}

void ATTRIB_DWTL_IGES_DE_ENTRY::save_common(ENTITY_LIST& list) const {
  write_id_level("attrib_dwtl_iges_de_entry", 3);
  ATTRIB_DWTL_IGES::save_common(list);
  write_int(de_entry_);
}

void ATTRIB_DWTL_IGES_DE_ENTRY::restore_common() {
  ATTRIB_DWTL_IGES::restore_common();
  de_entry_ = read_int();
}

void ATTRIB_DWTL_IGES_DE_ENTRY::copy_common(ENTITY_LIST& list,
                                            const ATTRIB_DWTL_IGES_DE_ENTRY* from, pointer_map* pm,
                                            bool dpcpy_skip, SCAN_TYPE reason) {
  ATTRIB_DWTL_IGES::copy_common(list, from, pm, dpcpy_skip, reason);
  // A structural copy takes the number even though copyable() answers false; that answer concerns
  // the copy of an owner, which copy_owner serves.
  de_entry_ = from->de_entry_;
}

// The copy of the owner gets its attribute from copy_owner; being copyable too would give it two.
bool ATTRIB_DWTL_IGES_DE_ENTRY::copyable() const { return false; }

void ATTRIB_DWTL_IGES_DE_ENTRY::split_owner(ENTITY* new_piece) {
  // The constructor receives the new owner and attaches the attribute to it, which is why the
  // pointer from new is not kept. With number 41 on the original, the piece carries 41 too. For a
  // null or dead piece nothing is created.
  if (canOwn(new_piece)) new ATTRIB_DWTL_IGES_DE_ENTRY(new_piece, de_entry_);
}

// Whatever the flag: the survivor of a merge keeps the directory entries of both sources.
void ATTRIB_DWTL_IGES_DE_ENTRY::merge_owner(ENTITY* other, bool) {
  if (canOwn(other)) new ATTRIB_DWTL_IGES_DE_ENTRY(other, de_entry_);
}

// Together with copyable() returning false this gives the copied entity exactly one directory
// entry. Changing only one of the two would leave it with two or with none.
void ATTRIB_DWTL_IGES_DE_ENTRY::copy_owner(ENTITY* copy) {
  if (canOwn(copy)) new ATTRIB_DWTL_IGES_DE_ENTRY(copy, de_entry_);
}

void ATTRIB_DWTL_IGES_DE_ENTRY::fixup_copy(ENTITY* copy) const { ATTRIB_DWTL_IGES::fixup_copy(copy); }
void ATTRIB_DWTL_IGES_DE_ENTRY::debug_ent(FILE* file) const { ATTRIB_DWTL_IGES::debug_ent(file); }
bool ATTRIB_DWTL_IGES_DE_ENTRY::is_deepcopyable() const { return false; }
void ATTRIB_DWTL_IGES_DE_ENTRY::lose() { ATTRIB_DWTL_IGES::lose(); }

// ---- ATTRIB_DWTL_IGES_LINEFONT --------------------------------------------------------------

ATTRIB_DWTL_IGES_LINEFONT::ATTRIB_DWTL_IGES_LINEFONT(ENTITY* owner) : ATTRIB_DWTL_IGES(owner) {}

void ATTRIB_DWTL_IGES_LINEFONT::save_common(ENTITY_LIST& list) const {
  write_id_level("attrib_dwtl_iges_linefont", 3);
  ATTRIB_DWTL_IGES::save_common(list);
  // The pattern is written unchecked as a plain integer, and the restore accepts it in the same
  // way.
  write_int(pattern);
}

void ATTRIB_DWTL_IGES_LINEFONT::restore_common() {
  ATTRIB_DWTL_IGES::restore_common();
  pattern = read_int();
}

void ATTRIB_DWTL_IGES_LINEFONT::copy_common(ENTITY_LIST& list,
                                            const ATTRIB_DWTL_IGES_LINEFONT* from, pointer_map* pm,
                                            bool dpcpy_skip, SCAN_TYPE reason) {
  ATTRIB_DWTL_IGES::copy_common(list, from, pm, dpcpy_skip, reason);
  pattern = from->pattern;
}

// Line fonts are not handed to pieces, merge partners or owner copies by these notifications.
void ATTRIB_DWTL_IGES_LINEFONT::split_owner(ENTITY*) {}
void ATTRIB_DWTL_IGES_LINEFONT::merge_owner(ENTITY*, bool) {}
void ATTRIB_DWTL_IGES_LINEFONT::copy_owner(ENTITY*) {}

void ATTRIB_DWTL_IGES_LINEFONT::fixup_copy(ENTITY* copy) const { ATTRIB_DWTL_IGES::fixup_copy(copy); }
void ATTRIB_DWTL_IGES_LINEFONT::debug_ent(FILE* file) const { ATTRIB_DWTL_IGES::debug_ent(file); }
bool ATTRIB_DWTL_IGES_LINEFONT::is_deepcopyable() const { return false; }
void ATTRIB_DWTL_IGES_LINEFONT::lose() { ATTRIB_DWTL_IGES::lose(); }

// ---- ATTRIB_DWTL_IGES_TORV_SURF_RANGE -------------------------------------------------------

ATTRIB_DWTL_IGES_TORV_SURF_RANGE::ATTRIB_DWTL_IGES_TORV_SURF_RANGE(ENTITY* owner)
    : ATTRIB_DWTL_IGES(owner) {}

// The ranges are not part of the saved form.
void ATTRIB_DWTL_IGES_TORV_SURF_RANGE::save_common(ENTITY_LIST& list) const {
  // Only the id is written at this level. A range added to the record would need a matching read
  // in restore_common, or the fields after it would be read from the wrong place.
  write_id_level("attrib_dwtl_iges_torv_surf_range", 3);
  ATTRIB_DWTL_IGES::save_common(list);
}

void ATTRIB_DWTL_IGES_TORV_SURF_RANGE::restore_common() { ATTRIB_DWTL_IGES::restore_common(); }

// A structural copy keeps the default ranges; the copy of an owner gets its ranges from
// copy_owner.
void ATTRIB_DWTL_IGES_TORV_SURF_RANGE::copy_common(ENTITY_LIST& list,
                                                   const ATTRIB_DWTL_IGES_TORV_SURF_RANGE* from,
                                                   pointer_map* pm, bool dpcpy_skip,
                                                   SCAN_TYPE reason) {
  // The source's ranges are deliberately not touched after the base copy, unlike in the sibling
  // classes, whose copy_common takes over their fields.
  ATTRIB_DWTL_IGES::copy_common(list, from, pm, dpcpy_skip, reason);
}

// Owner copies are served by copy_owner instead, the same arrangement as for directory entries.
bool ATTRIB_DWTL_IGES_TORV_SURF_RANGE::copyable() const { return false; }

namespace {

// Shared by both range classes. RangeAttrib needs a constructor that takes just the owner, and
// accessible members u_range and v_range; its own type is what gets created, so a kernel range
// never turns into a source range.
template <class RangeAttrib>
void attachRangeCopy(const RangeAttrib& from, ENTITY* to) {
  if (!canOwn(to)) return;
  RangeAttrib* made = new RangeAttrib(to);
  if (made == nullptr) return;
  // The constructor takes only the owner, so the ranges are filled in afterwards.
  made->u_range = from.u_range;
  made->v_range = from.v_range;
}

}  // namespace

// The piece receives the ranges of the whole original surface; they are not trimmed to the part
// that the piece covers.
void ATTRIB_DWTL_IGES_TORV_SURF_RANGE::split_owner(ENTITY* new_piece) {
  attachRangeCopy(*this, new_piece);
}
// The flag is ignored: the other entity gets its ranges whether or not this owner is about to be
// deleted. An attribute of the same class that it may already carry is not looked for.
void ATTRIB_DWTL_IGES_TORV_SURF_RANGE::merge_owner(ENTITY* other, bool) {
  attachRangeCopy(*this, other);
}
void ATTRIB_DWTL_IGES_TORV_SURF_RANGE::copy_owner(ENTITY* copy) { attachRangeCopy(*this, copy); }

void ATTRIB_DWTL_IGES_TORV_SURF_RANGE::fixup_copy(ENTITY* copy) const {
  ATTRIB_DWTL_IGES::fixup_copy(copy);
}
void ATTRIB_DWTL_IGES_TORV_SURF_RANGE::debug_ent(FILE* file) const {
  ATTRIB_DWTL_IGES::debug_ent(file);
}
bool ATTRIB_DWTL_IGES_TORV_SURF_RANGE::is_deepcopyable() const { return false; }
void ATTRIB_DWTL_IGES_TORV_SURF_RANGE::lose() { ATTRIB_DWTL_IGES::lose(); }

// ---- ATTRIB_DWTL_IGES_SURF_RANGE ------------------------------------------------------------

ATTRIB_DWTL_IGES_SURF_RANGE::ATTRIB_DWTL_IGES_SURF_RANGE(ENTITY* owner) : ATTRIB_DWTL_IGES(owner) {}

// As for the kernel-surface ranges, the record holds no u_range or v_range.
void ATTRIB_DWTL_IGES_SURF_RANGE::save_common(ENTITY_LIST& list) const {
  write_id_level("attrib_dwtl_iges_surf_range", 3);
  ATTRIB_DWTL_IGES::save_common(list);
}

void ATTRIB_DWTL_IGES_SURF_RANGE::restore_common() { ATTRIB_DWTL_IGES::restore_common(); }

// Passes only the base part on, so a structural copy does not take over the ranges here either.
void ATTRIB_DWTL_IGES_SURF_RANGE::copy_common(ENTITY_LIST& list,
                                              const ATTRIB_DWTL_IGES_SURF_RANGE* from,
                                              pointer_map* pm, bool dpcpy_skip, SCAN_TYPE reason) {
  ATTRIB_DWTL_IGES::copy_common(list, from, pm, dpcpy_skip, reason);
}

bool ATTRIB_DWTL_IGES_SURF_RANGE::copyable() const { return false; }

// The three notifications share attachRangeCopy with the kernel-surface class. There is no common
// base for the two range classes beyond ATTRIB_DWTL_IGES, so a change in how ranges spread belongs
// in the template.
void ATTRIB_DWTL_IGES_SURF_RANGE::split_owner(ENTITY* new_piece) {
  attachRangeCopy(*this, new_piece);
}
void ATTRIB_DWTL_IGES_SURF_RANGE::merge_owner(ENTITY* other, bool) {
  attachRangeCopy(*this, other);
}
void ATTRIB_DWTL_IGES_SURF_RANGE::copy_owner(ENTITY* copy) { attachRangeCopy(*this, copy); }

void ATTRIB_DWTL_IGES_SURF_RANGE::fixup_copy(ENTITY* copy) const { ATTRIB_DWTL_IGES::fixup_copy(copy); }
void ATTRIB_DWTL_IGES_SURF_RANGE::debug_ent(FILE* file) const { ATTRIB_DWTL_IGES::debug_ent(file); }
bool ATTRIB_DWTL_IGES_SURF_RANGE::is_deepcopyable() const { return false; }
void ATTRIB_DWTL_IGES_SURF_RANGE::lose() { ATTRIB_DWTL_IGES::lose(); }

// ---- ATTRIB_DWTL_IGES_SRFMAP ----------------------------------------------------------------

ATTRIB_DWTL_IGES_SRFMAP::ATTRIB_DWTL_IGES_SRFMAP(ENTITY* owner, IGES_SRF_MAPPING mapping)
    : ATTRIB_DWTL_IGES(owner), srf_mapping_(mapping) {}

void ATTRIB_DWTL_IGES_SRFMAP::set_srf_mapping(IGES_SRF_MAPPING mapping) {
  backup();
  srf_mapping_ = mapping;
}

// Prints nothing, and debug_ent shows only the base output, so the mapping is visible only through
// its getter.
void ATTRIB_DWTL_IGES_SRFMAP::debug(FILE*) const {}

// The mapping is left out of the record, and restore_common reads none; the two have to stay in
// step.
void ATTRIB_DWTL_IGES_SRFMAP::save_common(ENTITY_LIST& list) const {
  write_id_level("attrib_dwtl_iges_srfmap", 3);
  ATTRIB_DWTL_IGES::save_common(list);
}

void ATTRIB_DWTL_IGES_SRFMAP::restore_common() { ATTRIB_DWTL_IGES::restore_common(); }

void ATTRIB_DWTL_IGES_SRFMAP::copy_common(ENTITY_LIST& list, const ATTRIB_DWTL_IGES_SRFMAP* from,
                                          pointer_map* pm, bool dpcpy_skip, SCAN_TYPE reason) {
  ATTRIB_DWTL_IGES::copy_common(list, from, pm, dpcpy_skip, reason);
  // Structural copies are where the mapping is carried over. This class overrides neither
  // copyable() nor the owner notifications, so ATTRIB's behaviour applies to them.
  srf_mapping_ = from->srf_mapping_;
}

void ATTRIB_DWTL_IGES_SRFMAP::fixup_copy(ENTITY* copy) const { ATTRIB_DWTL_IGES::fixup_copy(copy); }
void ATTRIB_DWTL_IGES_SRFMAP::debug_ent(FILE* file) const { ATTRIB_DWTL_IGES::debug_ent(file); }
bool ATTRIB_DWTL_IGES_SRFMAP::is_deepcopyable() const { return false; }
void ATTRIB_DWTL_IGES_SRFMAP::lose() { ATTRIB_DWTL_IGES::lose(); }

// ---- ATTRIB_DWTL_VDA ------------------------------------------------------------------------

ATTRIB_DWTL_VDA::ATTRIB_DWTL_VDA(ENTITY* owner) : ATTRIB(owner) {}

// The VDA counterpart of the IGES base: an id of its own at level 2, then ATTRIB's part.
// ATTRIB_VDA calls it after writing its level 3 id.
void ATTRIB_DWTL_VDA::save_common(ENTITY_LIST& list) const {
  write_id_level("attrib_dwtl_vda", 2);
  ATTRIB::save_common(list);
}

void ATTRIB_DWTL_VDA::restore_common() { ATTRIB::restore_common(); }

void ATTRIB_DWTL_VDA::copy_common(ENTITY_LIST& list, const ATTRIB_DWTL_VDA* from, pointer_map* pm,
                                  bool dpcpy_skip, SCAN_TYPE reason) {
  ATTRIB::copy_common(list, from, pm, dpcpy_skip, reason);
}

void ATTRIB_DWTL_VDA::fixup_copy(ENTITY* copy) const { ATTRIB::fixup_copy(copy); }
void ATTRIB_DWTL_VDA::debug_ent(FILE* file) const { ATTRIB::debug_ent(file); }
bool ATTRIB_DWTL_VDA::is_deepcopyable() const { return ATTRIB::is_deepcopyable(); }
void ATTRIB_DWTL_VDA::lose() { ATTRIB::lose(); }

// ---- ATTRIB_VDA -----------------------------------------------------------------------------

ATTRIB_VDA::ATTRIB_VDA(ENTITY* owner, const char* path, int number)
    : ATTRIB_DWTL_VDA(owner), pathname_(duplicateText(path)), number_(number) {}

// The text comes from duplicateText, which uses new[], so delete[] is the matching release. It
// does nothing for a null path.
ATTRIB_VDA::~ATTRIB_VDA() { delete[] pathname_; }

ATTRIB_VDA& ATTRIB_VDA::operator=(const ATTRIB_VDA& other) {
  if (this == &other) return *this;
  // The base part is assigned first, then the text is duplicated instead of the pointer being
  // copied. Sharing the pointer would make both destructors free the same array.
  ATTRIB_DWTL_VDA::operator=(other);
  takePath(other.pathname_);
  number_ = other.number_;
  return *this;
}

void ATTRIB_VDA::takePath(const char* path) {
  // The new copy is made before the old text is freed, so path may even be this attribute's own
  // pathname_. A null path clears the stored one; the pointer is also null when the copy could not
  // be allocated.
  char* copy = duplicateText(path);
  delete[] pathname_;
  pathname_ = copy;
}

// The path literal is written only when there is a path; a restore reads one only when the
// record holds one, so records with and without a path both come back as they were saved.
void ATTRIB_VDA::save_common(ENTITY_LIST& list) const {
  write_id_level("attrib_vda", 3);
  ATTRIB_DWTL_VDA::save_common(list);
  // The number goes first, as it is present in every record. The optional path comes last, where
  // the restore can decide by looking at whether a literal follows.
  write_int(number_);
  if (pathname_ != nullptr) write_literal(pathname_);
}

void ATTRIB_VDA::restore_common() {
  ATTRIB_DWTL_VDA::restore_common();
  number_ = read_int();
  // Only looks at what comes next. Without a literal pathname_ is left alone. An empty path was
  // saved as a literal, so it comes back as an empty string and not as null.
  if (read_literal_follows()) {
    // Read into a std::string because a path has no length limit, unlike the fixed label and
    // colour-name fields.
    const std::string path = read_string();
    char* copy = duplicateText(path.data(), path.size());
    // Here null can only mean a failed allocation, since path.data() is never null. The error is
    // raised before the old text is freed, so pathname_ does not point to released memory when the
    // restore is abandoned.
    if (copy == nullptr) sys_error(veltorv::out_of_memory_error());
    delete[] pathname_;
    pathname_ = copy;
  }
}

void ATTRIB_VDA::copy_common(ENTITY_LIST& list, const ATTRIB_VDA* from, pointer_map* pm,
                             bool dpcpy_skip, SCAN_TYPE reason) {
  ATTRIB_DWTL_VDA::copy_common(list, from, pm, dpcpy_skip, reason);
  // Duplicates the source's text, so source and copy can be destroyed in either order.
  takePath(from->pathname_);
  number_ = from->number_;
}

void ATTRIB_VDA::fixup_copy(ENTITY* copy) const {
  ATTRIB_DWTL_VDA::fixup_copy(copy);
  // The copy must own its text: a roll-back copy outlives or precedes this attribute.
  static_cast<ATTRIB_VDA*>(copy)->takePath(pathname_);
}

void ATTRIB_VDA::debug_ent(FILE* file) const {
  ATTRIB_DWTL_VDA::debug_ent(file);
  // Passing a null pointer to a %s conversion is undefined, so the missing path gets a text of its
  // own.
  if (pathname_ != nullptr) {
    torv_fprintf(file, "\tPath            : %s\n", pathname_);
  } else {
    torv_fprintf(file, "\tPath            : (null) \n");
  }
  torv_fprintf(file, "\tSerial #        : %d\n", number_);
}

bool ATTRIB_VDA::is_deepcopyable() const { return false; }
// The path is not released here; that is left to the destructor, so pathname() still returns the
// text after this call.
void ATTRIB_VDA::lose() { ATTRIB_DWTL_VDA::lose(); }
