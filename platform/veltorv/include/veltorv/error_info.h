#pragma once
// Details of one kernel error: its number and the entities involved.
#include <vector>

#include "veltorv/veltorv_export.h"

class ENTITY;

// Shared by the outcomes and exceptions that carry it (held through std::shared_ptr).
class VELTORV_EXPORT error_info {
public:
  explicit error_info(int error_number = 0);
  virtual ~error_info();
  int error_number() const { return errorNumber_; }
  void add_reason(ENTITY* e) { reasons_.push_back(e); }
  // Entities named by the error. Compare only: they may be gone by the time the error is read.
  const std::vector<ENTITY*>& reasons() const { return reasons_; }

private:
  int errorNumber_;
  std::vector<ENTITY*> reasons_;
};
