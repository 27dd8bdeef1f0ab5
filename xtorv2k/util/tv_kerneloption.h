#pragma once
// A kernel option set for the length of a pass and put back when the pass ends, also when a step
// raises (not part of the library's interface).
#include "veltorv/option_header.h"

namespace xtorv2k::detail {

class KernelOptionOverride {
public:
  // Remembers the option's integer value (0 when it has no value of the integer or logical kind)
  // and sets it to value; nothing when the kernel does not know the option.
  KernelOptionOverride(const char* name, int value) : option_(find_option(name)) {
    if (option_ == nullptr) return;
    const option_type kind = option_->type();
    saved_ = kind == int_option || kind == logical_option ? option_->count() : 0;
    option_->set(value);
  }
  ~KernelOptionOverride() {
    if (option_ != nullptr) option_->set(saved_);
  }
  KernelOptionOverride(const KernelOptionOverride&) = delete;
  KernelOptionOverride& operator=(const KernelOptionOverride&) = delete;

  bool known() const { return option_ != nullptr; }
  // The value remembered, read as on or off.
  bool wasOn() const { return saved_ != 0; }

private:
  option_header* option_;
  int saved_ = 0;
};

}  // namespace xtorv2k::detail
