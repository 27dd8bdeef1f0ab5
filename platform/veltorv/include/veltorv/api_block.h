#pragma once
// API blocks: every kernel call that creates or changes entities runs inside one, so that a
// failure rolls the model back and becomes an outcome.
//
//   outcome api_make_thing(ENTITY*& made) {
//     API_BEGIN
//       made = new THING();          // recorded; deleted again if the block fails
//       if (bad) sys_error(...);     // any kernel error ends the work and fails the block
//     API_END
//     return result;                 // API_BEGIN declares `outcome result`
//   }
//
// A failed block restores every entity changed in it (each called backup() before changing),
// deletes the entities made in it and revives those lost in it. Blocks nest: an inner block's
// records pass to the outer block when it succeeds; a failing inner block undoes only its own
// work. Entities lost in a block are freed when the outermost block ends successfully.
// API_LOGGING_BEGIN / API_LOGGING_END is the logging form: logging on for the block,
// api_bb_begin(false), problems processed with kind 2.
// EXCEPTION_BEGIN / EXCEPTION_END(err) is the exception block without bulletin board: err gets
// the caught error number (0 when none), the error mark is restored and a pending interruption
// is raised again; the caller then drops err or raises it again with sys_error(err).
#include "veltorv/api_block_frame.h"
#include "veltorv/error_system.h"
#include "veltorv/outcome.h"
#include "veltorv/veltorv_export.h"

class BULLETIN_BOARD;

// Opens a bulletin board on this thread. linear false: when the outermost block succeeds its
// records join the latest history step instead of making a new one.
VELTORV_EXPORT void api_bb_begin(bool linear = true);
// Closes the innermost board: rolled back when result failed, passed to the enclosing board or,
// for the outermost one, committed (lost entities freed, records kept in the default history
// stream while logging is on). A call without an open board does nothing.
VELTORV_EXPORT void api_bb_end(outcome& result, bool linear = true);
// The innermost open board of this thread, or null; and the number of open boards.
VELTORV_EXPORT BULLETIN_BOARD* current_bb();
VELTORV_EXPORT int api_block_depth();

// Logging (per thread, on at start): whether committed boards are kept as history.
VELTORV_EXPORT bool logging_opt_on();
VELTORV_EXPORT void set_logging(bool on);

#define API_BEGIN                                                   \
  outcome result(0);                                                \
  {                                                                 \
    ::api_block_frame api_block_frame_(__func__, result, false);    \
    try {                                                           \
      api_block_frame_.check();

#define API_END                                                     \
    } catch (...) {                                                 \
      api_block_frame_.caught();                                    \
    }                                                               \
    api_block_frame_.end();                                         \
  }

#define API_LOGGING_BEGIN                                           \
  outcome result(0);                                                \
  {                                                                 \
    ::api_block_frame api_block_frame_(__func__, result, true);     \
    try {                                                           \
      api_block_frame_.check();

#define API_LOGGING_END API_END

namespace veltorv::detail {
// Error number of the exception being handled (inside a catch block).
VELTORV_EXPORT int caught_error_number();
// Opens the error mark for an exception block and closes it when destroyed.
class VELTORV_EXPORT ErrorMark {
public:
  ErrorMark();
  ~ErrorMark();
  ErrorMark(const ErrorMark&) = delete;
  ErrorMark& operator=(const ErrorMark&) = delete;
};
// Raises the interrupt error again when one is pending.
VELTORV_EXPORT void reraise_interrupt();
}  // namespace veltorv::detail

#define EXCEPTION_BEGIN                                             \
  {                                                                 \
    ::veltorv::detail::ErrorMark exception_block_mark_;             \
    try {

#define EXCEPTION_END(err)                                          \
    } catch (...) {                                                 \
      (err) = ::veltorv::detail::caught_error_number();             \
    }                                                               \
  }                                                                 \
  ::veltorv::detail::reraise_interrupt();
