#pragma once
// Kernel blocks around a piece of work, for the connector's passes that absorb a failed block and
// go on with their next step (not part of the library's interface).
#include "veltorv/api_block.h"

namespace xtorv2k::detail {

// The work in the kernel's API block; whether the block succeeded (a failed one rolled back).
template <class Work>
bool inApiBlock(Work work) {
  API_BEGIN
    work();
  API_END
  return result.ok();
}

// The same in the logging form of the API block.
template <class Work>
bool inLoggingBlock(Work work) {
  API_LOGGING_BEGIN
    work();
  API_LOGGING_END
  return result.ok();
}

// The work in the kernel exception block without bulletin board: the kernel error number that
// ended it, or 0. A pending interruption is raised again.
template <class Work>
int inExceptionBlock(Work work) {
  int error = 0;
  EXCEPTION_BEGIN
    work();
  EXCEPTION_END(error)
  return error;
}

}  // namespace xtorv2k::detail
