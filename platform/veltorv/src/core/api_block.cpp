/*
 * Entry points for opening, closing and querying blocks, all working on the state from
 * thread_state, together with the translation of exceptions into error numbers. Each begin needs a
 * matching end: its outcome decides whether the innermost board is rolled back, merged into the
 * enclosing one or committed.
 */
#include "veltorv/api_block.h"

#include <new>

#include "EntityInternals.h"
#include "core_state.h"
#include "veltorv/BULLETIN_BOARD.h"
#include "veltorv/torv_exception.h"

using veltorv::detail::thread_state;

void api_bb_begin(bool linear) { veltorv::detail::open_board(thread_state(), nullptr, linear); }

void api_bb_end(outcome& result, bool) { veltorv::detail::close_board(thread_state(), result); }

BULLETIN_BOARD* current_bb() { return veltorv::detail::innermost_board(thread_state()); }

int api_block_depth() { return veltorv::detail::block_depth(thread_state()); }

bool logging_opt_on() { return thread_state().logging; }

void set_logging(bool on) { thread_state().logging = on; }

namespace veltorv::detail {

int caught_error_number() {
  try {
    // Throws the current exception again to sort it by type, so this may only be called while one
    // is being handled. Without one the program terminates.
    throw;
  } catch (const torv_exception& e) {
    // Error number 0 would read as success although the work stopped half-way.
    return e.error_number() != 0 ? e.error_number() : error_number(ApiError::Failed);
  } catch (const std::bad_alloc&) {
    return out_of_memory_error();
  } catch (...) {
    return error_number(KernelError::Unexpected);
  }
}

// Paired with the destructor, so that error_end also runs when an exception leaves the scope.
ErrorMark::ErrorMark() { error_begin(); }

ErrorMark::~ErrorMark() { error_end(); }

void reraise_interrupt() {
  if (torv_interrupted()) sys_error(error_number(KernelError::Interrupt));
}

}  // namespace veltorv::detail
