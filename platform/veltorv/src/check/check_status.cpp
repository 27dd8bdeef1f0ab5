/*
 * Keeps check results as a singly linked list of status codes, in the order they were first added
 * and without repeats. Callers hold the head, where null stands for an empty list.
 */
#include "veltorv/check_status.h"

#include "veltorv/VELtolerance.h"

check_status_list::check_status_list(check_status status, check_status_list* next)
    : status_(status), next_(next) {}

// Returns the head to keep, which is a new node when the list was empty. A status already present
// adds nothing.
check_status_list* check_status_list::add_error(check_status_list* head, check_status status) {
  if (head == nullptr) return new check_status_list(status);
  check_status_list* last = head;
  for (check_status_list* at = head; at != nullptr; at = at->next_) {
    if (at->status_ == status) return head;
    last = at;
  }
  last->next_ = new check_status_list(status);
  return head;
}

bool check_status_list::contains(const check_status_list* head, check_status status) {
  for (const check_status_list* at = head; at != nullptr; at = at->next_) {
    if (at->status_ == status) return true;
  }
  return false;
}

void check_status_list::delete_list(check_status_list*& head) {
  while (head != nullptr) {
    // Read before the delete, since the node is gone afterwards; head itself ends as null.
    check_status_list* next = head->next_;
    delete head;
    head = next;
  }
}

check_fix::check_fix(int flags) : fix_flags(flags), fit_tol(VELresfit), approx_fit_tol(VELresfit) {}
