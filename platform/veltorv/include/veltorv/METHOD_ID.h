#pragma once
// Names a method and the type of argument object it takes.
#include "veltorv/veltorv_export.h"

class VELTORV_EXPORT METHOD_ID {
public:
  // Both strings are kept as given (string literals, as a rule).
  constexpr METHOD_ID(const char* name, const char* arg_type) : name_(name), argType_(arg_type) {}
  const char* name() const { return name_; }
  const char* arg_type() const { return argType_; }
  // Same name and same argument type (compared as text).
  bool operator==(const METHOD_ID& other) const;

private:
  const char* name_;
  const char* argType_;
};
