#pragma once
// Per-thread kernel state shared by the core sources (not installed).
#include <atomic>
#include <vector>

class BULLETIN_BOARD;
class ENTITY;
class HISTORY_STREAM;
class outcome;
class problems_list_prop;

namespace veltorv::detail {

struct SaveContext;
struct RestoreContext;

// API blocks look the state up once and hand it on: a thread-local lookup from a shared library
// costs about as much as the rest of an empty block.
struct ThreadState {
  ThreadState();
  ~ThreadState();
  ThreadState(const ThreadState&) = delete;
  ThreadState& operator=(const ThreadState&) = delete;
  std::vector<BULLETIN_BOARD*> boards;  // open bulletin boards, innermost last
  BULLETIN_BOARD* spareBoard = nullptr;  // an emptied board kept for the next block
  bool logging = true;
  int errorMarks = 0;
  int globalError = 0;
  problems_list_prop* problems = nullptr;  // innermost open problems list
  bool makingBackup = false;               // the next ENTITY constructed is a roll-back copy
  HISTORY_STREAM* defaultStream = nullptr;
  int doomDepth = 0;                       // board depth chosen to fail by a test hook
  int doomError = 0;
  SaveContext* save = nullptr;
  RestoreContext* restore = nullptr;
  ENTITY** fixArray = nullptr;  // while fixing pointers: the array and its length
  int fixCount = -1;
  // API blocks this thread has opened. Written by its thread only; read by the test hooks'
  // process-wide count.
  std::atomic<long> blocksOpened{0};
};

ThreadState& thread_state();

// api_bb_begin / api_bb_end on a thread's state.
void open_board(ThreadState& ts, const char* functionName, bool linear);
void close_board(ThreadState& ts, outcome& result);
// Raises the interrupt error, or the error a test hook chose for the innermost block.
void check_block(ThreadState& ts);

// Live-entity registry.
void register_entity(const ENTITY* e);
void unregister_entity(const ENTITY* e);

// Set while torv_request_interrupt is in force (error_system.cpp).
extern std::atomic<bool> interrupt_requested;

// Test hooks (api_test_hooks.cpp).
bool allocation_should_fail();
// Set while a hook that fails API blocks is armed.
extern std::atomic<bool> block_hooks_armed;
// Whether the block being opened is to fail by an armed hook: the error number or 0.
int armed_block_failure(const char* functionName);
// Counts the block being opened and decides whether it is to fail; answers the error number or 0.
inline int api_block_failure(ThreadState& ts, const char* functionName) {
  // Only this thread writes its counter: a plain increment, no read-modify-write on the bus.
  ts.blocksOpened.store(ts.blocksOpened.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
  return block_hooks_armed.load(std::memory_order_relaxed) ? armed_block_failure(functionName) : 0;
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
