#include "veltorv/api_block.h"

#include <new>

#include "EntityInternals.h"
#include "core_state.h"
#include "veltorv/BULLETIN_BOARD.h"
#include "veltorv/torv_exception.h"

using veltorv::detail::thread_state;

void api_bb_begin(bool linear) {
  veltorv::detail::ThreadState& ts = thread_state();
  const char* name = ts.pendingBlockName;
  ts.pendingBlockName = nullptr;
  // Most blocks record nothing: reusing an emptied board saves an allocation per block.
  BULLETIN_BOARD* board = ts.spareBoard != nullptr ? ts.spareBoard : new BULLETIN_BOARD();
  ts.spareBoard = nullptr;
  EntityInternals::openBoard(board, linear);
  ts.boards.push_back(board);
  const int err = veltorv::detail::api_block_failure(name);
  if (err != 0) {
    ts.doomError = err;
    ts.doomDepth = static_cast<int>(ts.boards.size());
  }
}

void api_bb_end(outcome& result, bool) {
  veltorv::detail::ThreadState& ts = thread_state();
  if (ts.boards.empty()) return;
  const int depth = static_cast<int>(ts.boards.size());
  if (ts.doomError != 0 && ts.doomDepth == depth) {
    // A block chosen to fail that never reached its check fails here, before its board closes.
    if (result.ok()) result = outcome(ts.doomError);
    ts.doomError = 0;
    ts.doomDepth = 0;
  }
  BULLETIN_BOARD* board = ts.boards.back();
  ts.boards.pop_back();
  if (!result.ok()) {
    EntityInternals::rollBack(board);
  } else if (!ts.boards.empty()) {
    EntityInternals::mergeInto(board, ts.boards.back());
  } else {
    EntityInternals::commit(board);
    if (ts.logging && board->bulletin_count() > 0) {
      veltorv::detail::commit_to_history(board);
      return;
    }
  }
  if (ts.spareBoard == nullptr && EntityInternals::recycle(board)) {
    ts.spareBoard = board;
  } else {
    delete board;
  }
}

BULLETIN_BOARD* current_bb() {
  veltorv::detail::ThreadState& ts = thread_state();
  return ts.boards.empty() ? nullptr : ts.boards.back();
}

int api_block_depth() { return static_cast<int>(thread_state().boards.size()); }

bool logging_opt_on() { return thread_state().logging; }

void set_logging(bool on) { thread_state().logging = on; }

namespace veltorv::detail {

int caught_error_number() {
  try {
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

ErrorMark::ErrorMark() { error_begin(); }

ErrorMark::~ErrorMark() { error_end(); }

void reraise_interrupt() {
  if (torv_interrupted()) sys_error(error_number(KernelError::Interrupt));
}

}  // namespace veltorv::detail
