/*
 * Reads and writes compound values for save records, and carries out split and merge for
 * attributes that describe a region. Each writer has a reader that takes the fields in the same
 * order, so a change to one must be made in the other. Values outside the accepted range raise
 * BadNumber. The region helpers work on attribute chains and use no saved data.
 */
#include "attrib_detail.h"

#include <cmath>

#include "veltorv/ATTRIB.h"
#include "veltorv/VELmatrix.h"
#include "veltorv/VELtransf.h"
#include "veltorv/VELvector.h"
#include "veltorv/error_system.h"
#include "veltorv/savres.h"

namespace veltorv::detail {

namespace {
[[noreturn]] void badNumber() {
  sys_error(veltorv::error_number(veltorv::SaveError::BadNumber));
}
}  // namespace

void write_finite_real(double value) {
  if (!std::isfinite(value)) badNumber();
  write_real(value);
}

// Writes 16 fields: nine matrix elements row by row, three shifts, the scale and three flags.
void write_transf(const VELtransf& transform) {
  const VELmatrix& affine = transform.affine();
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) write_finite_real(affine.element(i, j));
  }
  const VELvector& shift = transform.translation();
  write_finite_real(shift.x());
  write_finite_real(shift.y());
  write_finite_real(shift.z());
  // restore_transf turns a scale of 0 into the identity, so such a record would not come back.
  if (transform.scaling() == 0.0) badNumber();
  write_finite_real(transform.scaling());
  // Flags are written as exactly 1 or 0, the only values read_transf accepts.
  write_int(transform.rotate() ? 1 : 0);
  write_int(transform.reflect() ? 1 : 0);
  write_int(transform.shear() ? 1 : 0);
}

VELtransf read_transf() {
  // Filled row by row, matching the i, j loops in write_transf.
  double elements[3][3];
  for (auto& row : elements) {
    for (double& element : row) element = read_real();
  }
  const double x = read_real();
  const double y = read_real();
  const double z = read_real();
  const double scaling = read_real();
  const int rotate = read_int();
  const int reflect = read_int();
  const int shear = read_int();
  // Tested only after the whole record is read; another number, such as 2, is refused and not
  // taken as true.
  if ((rotate != 0 && rotate != 1) || (reflect != 0 && reflect != 1) || (shear != 0 && shear != 1))
    badNumber();
  if (scaling == 0.0) badNumber();
  return restore_transf(VELmatrix(elements), VELvector(x, y, z), scaling, rotate == 1, reflect == 1,
                        shear == 1);
}

void write_wide_text(const std::wstring& text) {
  write_int(static_cast<int>(text.size()));
  for (wchar_t c : text) write_int(static_cast<int>(c));
}

std::wstring read_wide_text() {
  const int length = read_int();
  // A length equal to kMaxSavedLiteral is still accepted, and 0 gives an empty text.
  if (length < 0 || length > kMaxSavedLiteral) badNumber();
  std::wstring text;
  // No reservation from the untrusted length: a short file ends the loop with Truncated first.
  for (int i = 0; i < length; ++i) {
    const int c = read_int();
    // Tested on the int, before the cast to wchar_t could change the value.
    if (c < 1 || c > 0x10FFFF) badNumber();
    text.push_back(static_cast<wchar_t>(c));
  }
  return text;
}

int read_action() {
  const int action = read_int();
  if (action < 0 || action > 2) badNumber();
  return action;
}

void split_region_property(const ATTRIB* a, ENTITY* new_piece) {
  a->copy_onto(new_piece);
}

void merge_region_property(ATTRIB* a, ENTITY* other, bool delete_owner) {
  // While the owner survives, its attribute stays where it is.
  if (!delete_owner || other == nullptr) return;
  // identity(0) serves as the class key for the comparison below.
  const int kind = a->identity(0);
  for (ATTRIB* b = find_attrib(other); b != nullptr; b = b->next()) {
    // The survivor's own property wins: if both entities have a colour, the one on other stays and
    // a is not moved.
    if (b->identity(0) == kind) return;
  }
  a->move(other);
}

}  // namespace veltorv::detail
