#pragma once
// Argument object of a method reached through call_method; it names its own type.
#include "veltorv/veltorv_export.h"

class VELTORV_EXPORT METHOD_ARGS {
public:
  virtual ~METHOD_ARGS();
  virtual const char* id() const = 0;
};
