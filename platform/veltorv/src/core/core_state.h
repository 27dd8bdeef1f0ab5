#pragma once
// Per-thread kernel state shared by the core sources (not installed).
#include <atomic>
#include <vector>

#include "veltorv/detail/thread_state.h"

class BULLETIN_BOARD;
class ENTITY;
class HISTORY_STREAM;
class outcome;
class problems_list_prop;

namespace veltorv::detail {

// Makes the boards of the blocks that have none yet (see ThreadState::boards).
void make_lazy_boards(ThreadState& ts);
// The innermost open board, made first if its block has none yet; null outside every block.
inline BULLETIN_BOARD* innermost_board(ThreadState& ts) {
  if (ts.lazyBoards > 0) make_lazy_boards(ts);
  return ts.boards.empty() ? nullptr : ts.boards.back();
}
// Number of open blocks and boards, with or without a board made.
inline int block_depth(const ThreadState& ts) { return static_cast<int>(ts.boards.size()) + ts.lazyBoards; }

// The thread's buffer of warnings (see ThreadState::warnings): appends one; drops the entries
// from the given position; hands those entries to result, dropping them unless kind is 2 and an
// enclosing list is open to take them.
void add_warning(ThreadState& ts, int err);
void drop_warnings(ThreadState& ts, int from);
void hand_over_warnings(ThreadState& ts, int from, outcome& result, int kind);

// api_bb_begin / api_bb_end on a thread's state.
void open_board(ThreadState& ts, const char* functionName, bool linear);
void close_board(ThreadState& ts, outcome& result);
// Raises the interrupt error, or the error a test hook chose for the innermost block.
void check_block(ThreadState& ts);

// Live-entity registry.
void register_entity(const ENTITY* e);
void unregister_entity(const ENTITY* e);

// Test hooks (api_test_hooks.cpp).
bool allocation_should_fail();
// Whether the block being opened is to fail by an armed hook: the error number or 0.
int armed_block_failure(const char* functionName);
// Counts the block being opened and decides whether it is to fail; answers the error number or 0.
inline int api_block_failure(ThreadState& ts, const char* functionName) {
  // Only this thread writes its counter: a plain increment, no read-modify-write on the bus.
  ts.blocksOpened.store(ts.blocksOpened.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
  return (block_attention.load(std::memory_order_relaxed) & kBlockHooksArmed) != 0 ? armed_block_failure(functionName) : 0;
}
// Threads' block counters enter the process-wide count when their state is made and leave it
// (keeping their number) when it goes.
void add_block_counter(const std::atomic<long>* counter);
void remove_block_counter(const std::atomic<long>* counter);

// History: a committed outermost board goes to the default stream of the thread.
void commit_to_history(BULLETIN_BOARD* board);

// Name of the level-1 registered type of e ("attrib" for attributes), or null.
const char* level1_name(const ENTITY* e);

}  // namespace veltorv::detail

namespace veltorv::detail {
// Record framing of the save engine (savres.cpp).
void save_record_begin(const ENTITY* e, int kind);
void save_chain_end();
void save_record_end(const ENTITY* e);
}  // namespace veltorv::detail
