#include "veltorv/api_block_frame.h"

#include <new>

#include "EntityInternals.h"
#include "core_state.h"
#include "veltorv/BULLETIN_BOARD.h"
#include "veltorv/api_block.h"
#include "veltorv/error_system.h"
#include "veltorv/outcome.h"
#include "veltorv/torv_exception.h"

// The board steps live here with the frame so that a block's opening and closing compile to one
// call each: most blocks record nothing, and for them the bookkeeping is all there is.
namespace veltorv::detail {
namespace {

// The kernel's own blocks nest only a few deep; a board stack out of room grows outside the
// inlined path.
[[gnu::noinline]] void pushNewBoard(ThreadState& ts, BULLETIN_BOARD* board) { ts.boards.push_back(board); }

inline void openBoard(ThreadState& ts, const char* functionName, bool linear) {
  // Most blocks record nothing: reusing an emptied board saves an allocation per block.
  BULLETIN_BOARD* board = ts.spareBoard != nullptr ? ts.spareBoard : new BULLETIN_BOARD();
  ts.spareBoard = nullptr;
  EntityInternals::openBoard(board, linear);
  if (ts.boards.size() < ts.boards.capacity()) {
    ts.boards.push_back(board);
  } else {
    pushNewBoard(ts, board);
  }
  const int err = api_block_failure(ts, functionName);
  if (err != 0) {
    ts.doomError = err;
    ts.doomDepth = static_cast<int>(ts.boards.size());
  }
}

[[gnu::noinline]] void closeRecordingBoard(ThreadState& ts, BULLETIN_BOARD* board, outcome& result) {
  if (!result.ok()) {
    EntityInternals::rollBack(board);
  } else if (!ts.boards.empty()) {
    EntityInternals::mergeInto(board, ts.boards.back());
  } else {
    EntityInternals::commit(board);
    if (ts.logging && board->bulletin_count() > 0) {
      commit_to_history(board);
      return;
    }
  }
  if (ts.spareBoard == nullptr && EntityInternals::recycle(board)) {
    ts.spareBoard = board;
  } else {
    delete board;
  }
}

inline void closeBoard(ThreadState& ts, outcome& result) {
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
  if (board->bulletin_count() != 0 || board->next() != nullptr || board->owner() != nullptr) {
    closeRecordingBoard(ts, board, result);
    return;
  }
  EntityInternals::closeEmpty(board);
  if (ts.spareBoard == nullptr) {
    ts.spareBoard = board;
  } else {
    delete board;
  }
}

}  // namespace

void open_board(ThreadState& ts, const char* functionName, bool linear) {
  openBoard(ts, functionName, linear);
}

void close_board(ThreadState& ts, outcome& result) { closeBoard(ts, result); }

void check_block(ThreadState& ts) {
  if (interrupt_requested.load(std::memory_order_relaxed)) sys_error(error_number(KernelError::Interrupt));
  if (ts.doomError != 0 && ts.doomDepth == static_cast<int>(ts.boards.size())) {
    const int err = ts.doomError;
    ts.doomError = 0;
    ts.doomDepth = 0;
    sys_error(err);
  }
}

}  // namespace veltorv::detail

api_block_frame::api_block_frame(const char* function_name, outcome& result, bool logging_form)
    : thread_(veltorv::detail::thread_state()),
      result_(result),
      problems_(thread_.problems),
      loggingForm_(logging_form) {
  thread_.globalError = 0;
  savedLogging_ = thread_.logging;
  if (logging_form) thread_.logging = true;
  veltorv::detail::openBoard(thread_, function_name, !logging_form);
  markDepth_ = ++thread_.errorMarks;
  mayFailAtCheck_ = thread_.doomError != 0 ||
                    veltorv::detail::interrupt_requested.load(std::memory_order_relaxed);
}

void api_block_frame::raise_at_check() { veltorv::detail::check_block(thread_); }

void api_block_frame::caught() {
  std::shared_ptr<error_info> info;
  try {
    throw;
  } catch (const torv_exception& e) {
    info = e.info();
  } catch (...) {
  }
  result_ = outcome(veltorv::detail::caught_error_number(), info);
}

void api_block_frame::close(bool mayRaise) {
  if (ended_) return;
  ended_ = true;
  if (result_.ok() && !thread_.boards.empty()) {
    const BULLETIN_BOARD& board = *thread_.boards.back();
    // An empty board leaves counts of zero, which a fresh outcome has already.
    if (board.bulletin_count() != 0 || result_.bb_created() != 0 || result_.bb_changed() != 0 ||
        result_.bb_deleted() != 0) {
      result_.update_from_bb(board);
    }
  }
  veltorv::detail::closeBoard(thread_, result_);
  thread_.logging = savedLogging_;
  int& marks = thread_.errorMarks;
  while (marks >= markDepth_ && marks > 0) --marks;
  if (mayRaise && veltorv::detail::interrupt_requested.load(std::memory_order_relaxed)) {
    sys_error(veltorv::error_number(veltorv::KernelError::Interrupt));
  }
  problems_.process_result(result_, loggingForm_ ? 2 : 1);
}
