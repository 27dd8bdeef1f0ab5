#pragma once
// The kernel stand-in's version, for tools to print.
#include "veltorv/veltorv_export.h"

VELTORV_EXPORT const char* veltorv_version();
