#pragma once
// The state one API block keeps between its opening and closing steps (used by the macros of
// api_block.h; code that spells the steps out does not need it).
#include <atomic>

#include "veltorv/BULLETIN_BOARD.h"
#include "veltorv/detail/thread_state.h"
#include "veltorv/outcome.h"
#include "veltorv/problems_list_prop.h"
#include "veltorv/veltorv_export.h"

// Opening (constructor): global error info cleared, problems list made, logging state saved (and
// switched on for the logging form), api_bb_begin, error_begin. Closing (end): update_from_bb when
// the outcome is good, api_bb_end, logging state restored, error_end, a pending interruption
// raised again with sys_error, the problems processed (kind 1, or 2 for the logging form).
// Leaving the block's scope without end() (a return inside it) closes it as it stands, without
// raising.
//
// Most blocks change nothing: they take one of the thread's spare boards, record nothing in it
// and hand it back. That path is inline in the caller and allocates nothing; anything else (a board to
// make, records to roll back, merge or commit, a test hook armed) goes through the kernel's
// general steps, which behave the same.
class VELTORV_EXPORT api_block_frame {
public:
  // Inline in every caller (not left to the compiler's size limits): the calls and register
  // saves would cost as much again as the usual path itself.
  [[gnu::always_inline]] api_block_frame(const char* function_name, outcome& result, bool logging_form)
      : thread_(veltorv::detail::thread_state()),
        result_(result),
        problems_(thread_.problems),
        loggingForm_(logging_form) {
    veltorv::detail::ThreadState& ts = thread_;
    ts.globalError = 0;
    savedLogging_ = ts.logging;
    if (logging_form) ts.logging = true;
    if (ts.spareCount > 0 && ts.boards.size() < ts.boards.capacity() &&
        !veltorv::detail::block_hooks_armed.load(std::memory_order_relaxed)) {
      BULLETIN_BOARD* board = ts.spareBoards[--ts.spareCount];
      board->open_ = true;
      board->linear_ = !logging_form;
      ts.boards.push_back(board);
      // Only this thread writes its counter: a plain increment, no read-modify-write.
      ts.blocksOpened.store(ts.blocksOpened.load(std::memory_order_relaxed) + 1,
                            std::memory_order_relaxed);
    } else {
      open(function_name);
    }
    markDepth_ = ++ts.errorMarks;
    mayFailAtCheck_ =
        ts.doomError != 0 || veltorv::detail::interrupt_requested.load(std::memory_order_relaxed);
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
    if (mayFailAtCheck_) raise_at_check();
  }
  // Turns the exception being handled into the block's outcome: a torv_exception gives its
  // number, std::bad_alloc the out-of-memory error, anything else KernelError::Unexpected.
  void caught();
  [[gnu::always_inline]] void end() { close(true); }

private:
  // The general steps, for everything but the usual case.
  void open(const char* function_name);
  void close_board_generally();
  void raise_at_check();
  void close_on_leaving();
  [[noreturn]] static void raise_interrupt();

  [[gnu::always_inline]] void close(bool mayRaise) {
    if (ended_) return;
    ended_ = true;
    veltorv::detail::ThreadState& ts = thread_;
    BULLETIN_BOARD* board = ts.boards.empty() ? nullptr : ts.boards.back();
    // The board recorded nothing and the outcome's counts read zero already, so there is nothing
    // to count, roll back, merge or commit, whatever the outcome.
    if (board != nullptr && board->bulletin_count() == 0 &&
        ts.spareCount < veltorv::detail::ThreadState::kSpareBoards && ts.doomError == 0 &&
        result_.bb_created() == 0 && result_.bb_changed() == 0 && result_.bb_deleted() == 0) {
      ts.boards.pop_back();
      board->open_ = false;
      board->linear_ = true;
      ts.spareBoards[ts.spareCount++] = board;
    } else {
      close_board_generally();
    }
    ts.logging = savedLogging_;
    // Every mark opened since this block's own goes with it (its own is at least the first).
    if (ts.errorMarks >= markDepth_) ts.errorMarks = markDepth_ - 1;
    if (mayRaise && veltorv::detail::interrupt_requested.load(std::memory_order_relaxed)) {
      raise_interrupt();
    }
    problems_.process_result(result_, loggingForm_ ? 2 : 1);
  }

  veltorv::detail::ThreadState& thread_;  // looked up once for the whole block
  outcome& result_;
  problems_list_prop problems_;
  bool loggingForm_;
  bool savedLogging_;
  bool mayFailAtCheck_ = false;
  bool ended_ = false;
  int markDepth_ = 0;
};
