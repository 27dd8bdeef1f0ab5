/*
 * Answers a fixed text naming the library and its save format.
 */
#include "veltorv/veltorv_version.h"

const char* veltorv_version() { return "veltorv 0.1.0 (save format 2000)"; }
