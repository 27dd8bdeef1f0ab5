#pragma once
// Helpers shared by the attribute, group and small-entity sources (not installed).
#include <cstdint>
#include <string>

#include "veltorv/ENTITY.h"

class ATTRIB;
class VELtransf;

namespace veltorv::detail {

// A copy-list position or save-record index stored in a pointer field until fix_pointers.
inline ENTITY* as_position(int position) {
  return reinterpret_cast<ENTITY*>(static_cast<std::intptr_t>(position));
}

// write_real for a value that must come back: a non-finite value cannot be read again, so the
// save fails (SaveError::BadNumber) instead of writing a record that no restore accepts.
void write_finite_real(double value);

// The six fields of a transformation, in the order restore_transf takes them.
void write_transf(const VELtransf& transform);
VELtransf read_transf();

// A wide text as its length and one int per character; the reader refuses lengths beyond the
// saved-literal bound and characters outside 1 to 0x10FFFF (SaveError::BadNumber).
void write_wide_text(const std::wstring& text);
std::wstring read_wide_text();

// The action numbers of a generic named attribute are 0, 1 or 2; anything else in a file is
// refused (SaveError::BadNumber).
int read_action();

// Notifications of attributes that describe a region of their owner (colour, render material,
// no-merge mark): a split puts a copy on the new piece, so both pieces look the same; a merge
// moves the deleted entity's attribute to the survivor when the survivor has none of that class.
void split_region_property(const ATTRIB* a, ENTITY* new_piece);
void merge_region_property(ATTRIB* a, ENTITY* other, bool delete_owner);

}  // namespace veltorv::detail
