#pragma once
// The list of restore_def registrations of one class's direct subclasses.
#include "veltorv/veltorv_export.h"

class restore_def;

// Valid under zero initialisation and never destroyed, so that a child may register into its
// parent's list before the parent itself registers during static initialisation.
class VELTORV_EXPORT restore_def_list {
public:
  constexpr restore_def_list() noexcept = default;
  restore_def* first() const { return head_; }

private:
  friend class restore_def;
  restore_def* head_ = nullptr;
  restore_def* owner_ = nullptr;  // the registration whose subclasses these are, once it registered
};
