#pragma once
// The kernel's per-thread state (not for use outside the kernel and its API-block macros): the
// API blocks' fast path is inline in every caller and reads it directly.
#include <atomic>
#include <vector>

#include "veltorv/veltorv_export.h"

class BULLETIN_BOARD;
class ENTITY;
class HISTORY_STREAM;
class problems_list_prop;

namespace veltorv::detail {

struct SaveContext;
struct RestoreContext;

struct VELTORV_EXPORT ThreadState {
  ThreadState();
  ~ThreadState();
  ThreadState(const ThreadState&) = delete;
  ThreadState& operator=(const ThreadState&) = delete;
  std::vector<BULLETIN_BOARD*> boards;  // open bulletin boards, innermost last, room reserved
  // Emptied boards kept for the next blocks, so that blocks nested as deep as this allocate
  // nothing.
  static constexpr int kSpareBoards = 8;
  BULLETIN_BOARD* spareBoards[kSpareBoards] = {};
  int spareCount = 0;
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

// This thread's state; blocks look it up once and hand it on.
VELTORV_EXPORT ThreadState& thread_state();

// Set while torv_request_interrupt is in force.
VELTORV_EXPORT extern std::atomic<bool> interrupt_requested;
// Set while a test hook that fails API blocks is armed.
VELTORV_EXPORT extern std::atomic<bool> block_hooks_armed;

}  // namespace veltorv::detail
