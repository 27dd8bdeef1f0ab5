#include "veltorv/api_block_frame.h"

#include <new>

#include "EntityInternals.h"
#include "core_state.h"
#include "veltorv/BULLETIN_BOARD.h"
#include "veltorv/api_block.h"
#include "veltorv/error_system.h"
#include "veltorv/outcome.h"
#include "veltorv/torv_exception.h"

// The general board steps of a block, for everything the frame's inline path does not cover (a
// board to make, records to roll back, merge or commit, a test hook armed).
namespace veltorv::detail {
namespace {

// The kernel's own blocks nest only a few deep; a board stack out of room grows outside the
// inlined path.
[[gnu::noinline]] void pushNewBoard(ThreadState& ts, BULLETIN_BOARD* board) { ts.boards.push_back(board); }

// Pushes a board opened for one block: a spare one when there is one, reused to save an
// allocation.
inline void pushBoard(ThreadState& ts, bool linear) {
  BULLETIN_BOARD* board = ts.spareCount > 0 ? ts.spareBoards[--ts.spareCount] : new BULLETIN_BOARD();
  if (ts.boards.size() < ts.boards.capacity()) {
    ts.boards.push_back(board);
  } else {
    try {
      pushNewBoard(ts, board);
    } catch (...) {
      delete board;
      throw;
    }
  }
  EntityInternals::openBoard(board, linear);
}

inline void openBoard(ThreadState& ts, const char* functionName, bool linear) {
  // A board made below blocks that have none yet would break their order.
  if (ts.lazyBoards > 0) make_lazy_boards(ts);
  pushBoard(ts, linear);
  const int err = api_block_failure(ts, functionName);
  if (err != 0) {
    ts.doomError = err;
    ts.doomDepth = block_depth(ts);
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
  if (ts.spareCount < ThreadState::kSpareBoards && EntityInternals::recycle(board)) {
    ts.spareBoards[ts.spareCount++] = board;
  } else {
    delete board;
  }
}

inline void closeBoard(ThreadState& ts, outcome& result) {
  if (ts.lazyBoards > 0) make_lazy_boards(ts);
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
  if (ts.spareCount < ThreadState::kSpareBoards) {
    ts.spareBoards[ts.spareCount++] = board;
  } else {
    delete board;
  }
}

}  // namespace

void make_lazy_boards(ThreadState& ts) {
  // Outermost first, all linear (the plain form); each board leaves the count as soon as it is
  // on the stack, so that a failed allocation leaves the stack and the count as they should be.
  while (ts.lazyBoards > 0) {
    pushBoard(ts, true);
    --ts.lazyBoards;
  }
}

void open_board(ThreadState& ts, const char* functionName, bool linear) {
  openBoard(ts, functionName, linear);
}

void close_board(ThreadState& ts, outcome& result) { closeBoard(ts, result); }

void check_block(ThreadState& ts) {
  if ((block_attention.load(std::memory_order_relaxed) & kInterruptRequested) != 0) {
    sys_error(error_number(KernelError::Interrupt));
  }
  if (ts.doomError != 0 && ts.doomDepth == block_depth(ts)) {
    const int err = ts.doomError;
    ts.doomError = 0;
    ts.doomDepth = 0;
    sys_error(err);
  }
}

}  // namespace veltorv::detail

void api_block_frame::open(const char* function_name) {
  veltorv::detail::openBoard(thread_, function_name, !loggingForm_);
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

void api_block_frame::close_board_generally() {
  ended_ = true;
  veltorv::detail::ThreadState& ts = thread_;
  try {
    if (result_.ok() && !ts.boards.empty()) result_.update_from_bb(*ts.boards.back());
    veltorv::detail::closeBoard(ts, result_);
  } catch (...) {
    // The block is over, whatever went wrong in closing its board: its state goes with it.
    ts.logging = savedLogging_;
    if (ts.errorMarks >= markDepth_) ts.errorMarks = markDepth_ - 1;
    --ts.problemLists;
    veltorv::detail::drop_warnings(ts, warningsFrom_);
    throw;
  }
}

void api_block_frame::close_on_leaving() { close(false); }

void api_block_frame::raise_interrupt() {
  ended_ = true;
  // The interruption passes up instead of the block's outcome: its problems go too.
  --thread_.problemLists;
  veltorv::detail::drop_warnings(thread_, warningsFrom_);
  sys_error(veltorv::error_number(veltorv::KernelError::Interrupt));
}

void api_block_frame::hand_over_problems() {
  ended_ = true;
  veltorv::detail::hand_over_warnings(thread_, warningsFrom_, result_, loggingForm_ ? 2 : 1);
}
