#pragma once
// Per-thread kernel state shared by the core sources (not installed).
#include <vector>

class BULLETIN_BOARD;
class ENTITY;
class HISTORY_STREAM;
class problems_list_prop;

namespace veltorv::detail {

struct SaveContext;
struct RestoreContext;

struct ThreadState {
  ThreadState() = default;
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
  const char* pendingBlockName = nullptr;  // function name of the API block being opened
  int doomDepth = 0;                       // board depth chosen to fail by a test hook
  int doomError = 0;
  SaveContext* save = nullptr;
  RestoreContext* restore = nullptr;
  ENTITY** fixArray = nullptr;  // while fixing pointers: the array and its length
  int fixCount = -1;
};

ThreadState& thread_state();

// Live-entity registry.
void register_entity(const ENTITY* e);
void unregister_entity(const ENTITY* e);

// Test hooks (api_test_hooks.cpp).
bool allocation_should_fail();
// Decides whether the block being opened is to fail; answers the error number or 0.
int api_block_failure(const char* functionName);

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
