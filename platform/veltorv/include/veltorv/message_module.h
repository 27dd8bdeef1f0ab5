#pragma once
// Message modules: named tables of error codes, each given a block of kernel error numbers.
#include "veltorv/veltorv_export.h"

// A module registers when constructed (as a rule a static object of the library that owns it) and
// gets a base number; the error number of code i is message_code(i). Numbers are never 0, so no
// code of any module reads as success. The list ends with an entry whose name is null.
// Construction and destruction are thread safe; lookups of a number are too.
class VELTORV_EXPORT message_module {
public:
  message_module(const char* module_name, const char* const list[][2]);
  ~message_module();
  message_module(const message_module&) = delete;
  message_module& operator=(const message_module&) = delete;

  // Error number of code index; out-of-range indices still answer base + index (with no text).
  int message_code(int index) const;
  const char* module_name() const { return name_; }
  int message_count() const { return count_; }
  int base() const { return base_; }

  // The module whose block holds err, or null.
  static const message_module* find(int err);
  // Code name and message text of an error number; null when no module holds it.
  static const char* ident(int err);
  static const char* text(int err);

private:
  const char* name_;
  const char* const (*list_)[2];
  int count_ = 0;
  int base_ = 0;
  int span_ = 0;
  message_module* next_ = nullptr;
};

// The kernel's modules. veltorv_api_errmod code 0 is the general "API call failed";
// veltorv_mmgr_errmod code 8 is out of memory.
VELTORV_EXPORT extern message_module veltorv_api_errmod;
VELTORV_EXPORT extern message_module veltorv_mmgr_errmod;
VELTORV_EXPORT extern message_module veltorv_kernel_errmod;
VELTORV_EXPORT extern message_module veltorv_save_errmod;
