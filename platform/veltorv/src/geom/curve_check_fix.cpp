// curve::check: the checks of a curve's B-spline that can also mend what they find.
#include "veltorv/curve.h"

#include <cmath>

#include "veltorv/bs3_curve.h"
#include "veltorv/bs3_curve_repair.h"
#include "veltorv/check_status.h"
#include "veltorv/intcurve.h"

namespace {

bool wanted(const check_status_list* list, check_status status) {
  return list == nullptr || check_status_list::contains(list, status);
}

// A closed or periodic form whose ends do not meet.
bool falseClosure(bs3_curve bs, double tol) {
  const bs_form form = bs3_curve_form(bs);
  // An open form makes no claim about its ends, so there is nothing to measure.
  if (form != bs_closed && form != bs_periodic) return false;
  const VELinterval range = bs3_curve_range(bs);
  return !same_point(bs3_curve_position(range.start_pt(), bs), bs3_curve_position(range.end_pt(), bs), tol);
}

}  // namespace

// Works on the B-spline of an intcurve; other curves give nullptr, the same answer as no findings.
// With fix_flags set, faults are mended in place and only those left over are listed.
check_status_list* curve::check(const check_fix& input, check_fix& result, const check_status_list* list) {
  if (type() != intcurve_type_number) return nullptr;
  bs3_curve bs = static_cast<intcurve*>(this)->cur();
  if (bs == nullptr) return nullptr;
  const double tol = input.fit_tol > 0.0 && std::isfinite(input.fit_tol) ? input.fit_tol : VELresabs;
  const bool fixing = input.fix_flags != 0;
  bool changed = false;
  check_status_list* found = nullptr;
  if (wanted(list, check_coincident_ctrlpts) && bs3_curve_coincident_ctrlpts(bs, tol) > 0) {
    if (fixing) {
      check_fix ignored;
      check_fix removal(input.fix_flags);
      // Passes on the tolerance settled above, so an unset or non-finite fit_tol means VELresabs
      // here as well.
      removal.fit_tol = tol;
      changed = bs3_curve_fix_coi_verts(bs, removal, ignored) > 0 || changed;
    }
    // Counted anew, since a removal may leave some coincident points behind.
    if (bs3_curve_coincident_ctrlpts(bs, tol) > 0) found = check_status_list::add_error(found, check_coincident_ctrlpts);
  }
  if (wanted(list, check_bad_closure) && falseClosure(bs, tol)) {
    if (fixing) {
      // The ends are not moved; the form merely stops claiming that they meet.
      bs3_curve_set_open(bs);
      changed = true;
    } else {
      found = check_status_list::add_error(found, check_bad_closure);
    }
  }
  if (fixing) result.fix_flags = changed ? 1 : 0;
  // Sent once, after both mendings, and not at all if the spline stayed as it was.
  if (changed) change_event();
  return found;
}
