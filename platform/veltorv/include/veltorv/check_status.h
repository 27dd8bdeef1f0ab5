#pragma once
// The vocabulary of the kernel's geometry checks (d3_cu_check, d3_sf_check, bs3_curve_check,
// bs3_surface_check): the problems a check can report, the list in which it reports them, and the
// settings it is given.
//
// A check takes a list of the statuses wanted (null: every check it knows) and answers a new list
// of the problems found, in the order the checks ran, or null when it found none. The caller
// deletes both lists with check_status_list::delete_list. Only the numbers are part of the
// interface: callers compare them.
#include "veltorv/veltorv_export.h"

enum check_status {
  // The curve or surface is not regular: a vanishing first derivative (a degenerate span or
  // parameter line away from a proper pole), or a knot of multiplicity above the degree.
  check_irregular = 0,
  // A curve whose parameter range is too short to carry it.
  check_bad_range = 1,
  // A curve or surface whose form says closed or periodic while its ends do not meet smoothly.
  check_bad_form = 2,
  // The curve or surface meets itself away from its seam.
  check_self_intersects = 3,
  // A surface whose form says closed or periodic while its boundary rows do not meet.
  check_bad_closure = 4,
  // A control polygon or net with not enough points for its degree.
  check_too_few_ctrlpts = 5,
  // Two neighbouring control points (of a curve, or in a row or column of a net) coincide.
  check_coincident_ctrlpts = 6,
  // A surface whose normal flips inside the parameter range (a fold).
  check_surface_fold = 9,
  // A surface whose boundary row collapses to a point without the net saying it is a pole.
  check_undeclared_pole = 30,
};

// A singly linked list of statuses, head first.
class VELTORV_EXPORT check_status_list {
public:
  explicit check_status_list(check_status status, check_status_list* next = nullptr);
  check_status_list(const check_status_list&) = delete;
  check_status_list& operator=(const check_status_list&) = delete;

  check_status status() const { return status_; }
  check_status_list* next() const { return next_; }

  // Appends the status at the end of the list that starts at head (a new list when head is null)
  // and answers the head. A status already in the list is not added again.
  static check_status_list* add_error(check_status_list* head, check_status status);
  // Whether the list that starts at head holds the status; false for a null head.
  static bool contains(const check_status_list* head, check_status status);
  // Deletes every entry of the list (null does nothing) and sets head to null.
  static void delete_list(check_status_list*& head);

  // This list with the status appended: the head's own form of add_error.
  check_status_list* add_error(check_status status) { return add_error(this, status); }

private:
  ~check_status_list() = default;

  check_status status_;
  check_status_list* next_;
};

// What a check is given and what it hands back: fix_flags say which repairs a caller would allow
// (the checks here repair nothing and leave them as they are), and the two fit tolerances bound
// how far an approximated curve or surface may lie from its true geometry (0 or less: VELresfit).
class VELTORV_EXPORT check_fix {
public:
  explicit check_fix(int fix_flags = 0);

  int fix_flags;
  double fit_tol;
  double approx_fit_tol;
};
