/*
 * Defines the defaulted destructor out of line, in this one translation unit.
 */
#include "veltorv/METHOD_ARGS.h"

METHOD_ARGS::~METHOD_ARGS() = default;
