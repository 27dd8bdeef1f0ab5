#pragma once
// The kernel's per-thread state (not for use outside the kernel and its API-block macros): the
// API blocks' fast path is inline in every caller and reads it directly.
#include <atomic>
#include <vector>

#include "veltorv/veltorv_export.h"

class BULLETIN_BOARD;
class ENTITY;
class HISTORY_STREAM;

namespace veltorv::detail {

struct SaveContext;
struct RestoreContext;

struct VELTORV_EXPORT ThreadState {
  ThreadState();
  ~ThreadState();
  ThreadState(const ThreadState&) = delete;
  ThreadState& operator=(const ThreadState&) = delete;
  // Open bulletin boards, innermost last. Most blocks record nothing, so the board of a block of
  // the plain form is only made when something is to be recorded or asked of it: the innermost
  // lazyBoards open blocks have none yet (they are always the innermost ones, since a board made
  // for a block makes those of the blocks around it first). Readers go through the kernel's board
  // look-ups, which make the missing boards. Blocks of the logging form open on a board at once.
  std::vector<BULLETIN_BOARD*> boards;
  int lazyBoards = 0;
  // Emptied boards kept for the next boards made, so that they allocate nothing.
  static constexpr int kSpareBoards = 8;
  BULLETIN_BOARD* spareBoards[kSpareBoards] = {};
  int spareCount = 0;
  bool logging = true;
  int errorMarks = 0;
  int globalError = 0;
  // The open problems lists (API blocks and problems_list_prop) share one buffer of warnings:
  // a list owns the entries from where the buffer ended when it opened; sys_warning appends to
  // the buffer while a list is open. warningCount is the buffer's length.
  int problemLists = 0;
  int warningCount = 0;
  std::vector<int> warnings;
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

// This thread's state; blocks look it up once and hand it on. The pointer is null until the
// thread's first use, which makes the state.
VELTORV_EXPORT extern __thread ThreadState* current_thread_state;
VELTORV_EXPORT ThreadState& make_thread_state();
inline ThreadState& thread_state() {
  ThreadState* state = current_thread_state;
  return state != nullptr ? *state : make_thread_state();
}

// What makes API blocks leave their usual path, in one flag word so that a block reads it once:
// an interruption requested (torv_request_interrupt) and a test hook armed that fails blocks.
constexpr unsigned char kInterruptRequested = 1;
constexpr unsigned char kBlockHooksArmed = 2;
VELTORV_EXPORT extern std::atomic<unsigned char> block_attention;

}  // namespace veltorv::detail
