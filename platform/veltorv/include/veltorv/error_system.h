#pragma once
// Raising and marking kernel errors, interruption, and the kernel's own error codes.
#include "veltorv/veltorv_export.h"

class error_info;
class outcome;

// Throws torv_exception(err). Takes ownership of info. Also records err as the thread's global
// error number (cleared by clear_global_error_info).
[[noreturn]] VELTORV_EXPORT void sys_error(int err, error_info* info = nullptr);
// Records a problem (a warning) in the thread's innermost open problems list; nothing else.
VELTORV_EXPORT void sys_warning(int err);
// Throws when result failed, with its error number.
VELTORV_EXPORT void check_outcome(const outcome& result);

// The thread's global error number: the last one raised, 0 after clearing.
VELTORV_EXPORT int global_error_number();
VELTORV_EXPORT void clear_global_error_info();

// The error mark: kernel blocks nest their error handling. error_begin answers the new depth;
// error_end closes the innermost mark (a call without an open mark does nothing).
VELTORV_EXPORT int error_begin();
VELTORV_EXPORT void error_end();
VELTORV_EXPORT int error_mark_depth();

// Interruption is process wide. Once requested, every kernel check raises the interrupt error
// until torv_clear_interrupt; the blocks pass it up (see api_block.h).
VELTORV_EXPORT void torv_request_interrupt();
VELTORV_EXPORT void torv_clear_interrupt();
VELTORV_EXPORT bool torv_interrupted();
// Raises the interrupt error when one is pending, and a test hook's failure when the current
// API block was chosen to fail (where is "API" at the start of an API block).
VELTORV_EXPORT void TORVExceptionCheck(const char* where);

namespace veltorv {

// Codes of veltorv_api_errmod.
enum class ApiError { Failed = 0, NullInput, NotLive, WrongType, BadArgument, NotImplemented };
// Codes of veltorv_kernel_errmod.
enum class KernelError { Interrupt = 0, EntityLost, Unexpected, NoBlock, BadOptionValue };
// Codes of veltorv_save_errmod.
enum class SaveError {
  NoFile = 0,
  BadHeader,
  UnsupportedVersion,
  Truncated,
  UnknownType,
  BadReference,
  LiteralTooLong,
  BadNumber,
  BadRecord,
  NotInProgress,
  WriteFailed,
  BadIdLevel,
  NotSavable,
  UnreachedRecord,
  BadLink
};

VELTORV_EXPORT int error_number(ApiError code);
VELTORV_EXPORT int error_number(KernelError code);
VELTORV_EXPORT int error_number(SaveError code);
// Code 8 of veltorv_mmgr_errmod.
VELTORV_EXPORT int out_of_memory_error();

}  // namespace veltorv
