#pragma once
// The state one API block keeps between its opening and closing steps (used by the macros of
// api_block.h; code that spells the steps out does not need it).
#include <atomic>

#include "veltorv/BULLETIN_BOARD.h"
#include "veltorv/detail/thread_state.h"
#include "veltorv/outcome.h"
#include "veltorv/veltorv_export.h"

// Opening (constructor): global error info cleared, the block's board opened, logging state saved
// (and switched on for the logging form), error_begin, problems list opened. Closing (end):
// update_from_bb when the outcome is good, the board closed, logging state restored, error_end,
// a pending interruption raised again with sys_error (the block's problems dropped), the problems
// processed (kind 1, or 2 for the logging form). Leaving the block's scope without end() (a return
// inside it) closes it as it stands, without raising.
//
// Most blocks change nothing. A block of the plain form gets its board only when something is
// to be recorded in it or someone asks for it (see ThreadState::boards), and its problems list is
// a position in the thread's buffer of warnings: opening and closing it is inline in the caller
// and touches only the thread's counters. Anything else (the logging form, a test hook armed,
// records to roll back, merge or commit, warnings to hand over) goes through the kernel's general
// steps, which behave as ever.
class VELTORV_EXPORT api_block_frame {
public:
  // Inline in every caller (not left to the compiler's size limits): the calls and register
  // saves would cost as much again as the usual path itself.
  [[gnu::always_inline]] api_block_frame(const char* function_name, outcome& result, bool logging_form)
      : thread_(veltorv::detail::thread_state()), result_(result), loggingForm_(logging_form) {
    veltorv::detail::ThreadState& ts = thread_;
    ts.globalError = 0;
    const unsigned char attention = veltorv::detail::block_attention.load(std::memory_order_relaxed);
    if (__builtin_expect(!logging_form && (attention & veltorv::detail::kBlockHooksArmed) == 0, 1)) {
      ++ts.lazyBoards;
      // Only this thread writes its counter: a plain increment, no read-modify-write.
      ts.blocksOpened.store(ts.blocksOpened.load(std::memory_order_relaxed) + 1,
                            std::memory_order_relaxed);
    } else {
      open(function_name);
    }
    savedLogging_ = ts.logging;
    if (logging_form) ts.logging = true;
    markDepth_ = ++ts.errorMarks;
    warningsFrom_ = ts.warningCount;
    ++ts.problemLists;
    mayFailAtCheck_ = ts.doomError != 0 || (attention & veltorv::detail::kInterruptRequested) != 0;
  }
  // A block left without end() (a return inside it) is the rare case: closed out of line.
  ~api_block_frame() {
    if (!ended_) close_on_leaving();
  }
  api_block_frame(const api_block_frame&) = delete;
  api_block_frame& operator=(const api_block_frame&) = delete;

  // TORVExceptionCheck for this block: raises a pending interruption, or the failure a test hook
  // chose for it. The opening step already knows whether there is one.
  void check() {
    if (__builtin_expect(mayFailAtCheck_, 0)) raise_at_check();
  }
  // Turns the exception being handled into the block's outcome: a torv_exception gives its
  // number, std::bad_alloc the out-of-memory error, anything else KernelError::Unexpected.
  void caught();
  // Called once, by API_END.
  [[gnu::always_inline]] void end() { close(true); }

private:
  // The general steps, for everything but the usual case.
  void open(const char* function_name);
  void close_board_generally();
  void raise_at_check();
  void close_on_leaving();
  [[noreturn]] void raise_interrupt();
  void hand_over_problems();

  // Runs once: from end(), or from the destructor when end() was not reached. The block counts
  // as ended once close() is through; the out-of-line steps, which may throw, mark it ended
  // first. (So the destructor's test folds away on the usual path.)
  [[gnu::always_inline]] void close(bool mayRaise) {
    veltorv::detail::ThreadState& ts = thread_;
    if (__builtin_expect(ts.lazyBoards > 0, 1)) {
      // The innermost board is this block's, and it was never made: nothing was recorded, so
      // there is nothing to roll back, merge or commit, whatever the outcome. The outcome reads
      // the counts of the empty board (only a good outcome can hold other counts).
      --ts.lazyBoards;
      result_.created_ = result_.changed_ = result_.deleted_ = 0;
    } else {
      close_board_generally();
    }
    ts.logging = savedLogging_;
    // Every mark opened since this block's own goes with it (its own is at least the first).
    if (ts.errorMarks >= markDepth_) ts.errorMarks = markDepth_ - 1;
    if (__builtin_expect(mayRaise && (veltorv::detail::block_attention.load(std::memory_order_relaxed) &
                                      veltorv::detail::kInterruptRequested) != 0,
                         0)) {
      raise_interrupt();
    }
    --ts.problemLists;
    if (__builtin_expect(ts.warningCount != warningsFrom_, 0)) hand_over_problems();
    ended_ = true;
  }

  veltorv::detail::ThreadState& thread_;  // looked up once for the whole block
  outcome& result_;
  // Set by the opening before anything reads them.
  int warningsFrom_;  // where this block's problems start in the thread's buffer
  int markDepth_;
  bool loggingForm_;
  bool savedLogging_ = true;
  bool mayFailAtCheck_ = false;
  bool ended_ = false;
};
