/*
 * Stores the error number and defines the destructor out of line.
 */
#include "veltorv/error_info.h"

error_info::error_info(int error_number) : errorNumber_(error_number) {}

error_info::~error_info() = default;
