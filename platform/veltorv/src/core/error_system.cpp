/*
 * Keeps each thread's error state and turns error numbers into exceptions. A thread's ThreadState
 * is made by make_thread_state, cached in current_thread_state, and freed by a thread-local owner
 * when the thread ends. sys_error and check_outcome record the number there before they throw,
 * while sys_warning buffers it and returns. Interrupt requests sit in block_attention, a
 * process-wide byte shared with the test hooks.
 */
#include "veltorv/error_system.h"

#include <atomic>
#include <memory>

#include "core_state.h"
#include "veltorv/BULLETIN_BOARD.h"
#include "veltorv/error_info.h"
#include "veltorv/message_module.h"
#include "veltorv/outcome.h"
#include "veltorv/problems_list_prop.h"
#include "veltorv/torv_exception.h"

namespace veltorv::detail {

std::atomic<unsigned char> block_attention{0};

ThreadState::ThreadState() {
  boards.reserve(kSpareBoards);
  // Registered last: if reserve throws, no destructor runs, and the registry would keep the
  // address of a dead counter.
  add_block_counter(&blocksOpened);
}

ThreadState::~ThreadState() {
  remove_block_counter(&blocksOpened);
  for (int i = 0; i < spareCount; ++i) delete spareBoards[i];
}

__thread ThreadState* current_thread_state = nullptr;

namespace {

// Owns the thread's state and frees it when the thread ends.
struct StateOwner {
  ~StateOwner() {
    // Both pointers are cleared first, so that neither names a state in the middle of its
    // destruction.
    ThreadState* ending = state;
    state = nullptr;
    current_thread_state = nullptr;
    delete ending;
  }
  ThreadState* state = nullptr;
};

}  // namespace

ThreadState& make_thread_state() {
  thread_local StateOwner owner;
  if (owner.state == nullptr) owner.state = new ThreadState();
  current_thread_state = owner.state;
  return *owner.state;
}

}  // namespace veltorv::detail

void sys_error(int err, error_info* info) {
  // Takes ownership before anything else can throw, so info is freed in that case too and the
  // caller must not delete it.
  std::shared_ptr<error_info> details(info);
  veltorv::detail::thread_state().globalError = err;
  throw torv_exception(err, std::move(details));
}

void sys_warning(int err) {
  veltorv::detail::ThreadState& ts = veltorv::detail::thread_state();
  // Without an open problems list nothing would collect the warning, so it is dropped.
  if (ts.problemLists > 0) veltorv::detail::add_warning(ts, err);
}

void check_outcome(const outcome& result) {
  if (!result.ok()) {
    veltorv::detail::thread_state().globalError = result.error_number();
    throw torv_exception(result.error_number(), result.error_info_ptr());
  }
}

int global_error_number() { return veltorv::detail::thread_state().globalError; }

void clear_global_error_info() { veltorv::detail::thread_state().globalError = 0; }

int error_begin() { return ++veltorv::detail::thread_state().errorMarks; }

void error_end() {
  int& marks = veltorv::detail::thread_state().errorMarks;
  if (marks > 0) --marks;
}

int error_mark_depth() { return veltorv::detail::thread_state().errorMarks; }

// An or, not a store, since the same byte holds the test hooks' bit.
void torv_request_interrupt() { veltorv::detail::block_attention.fetch_or(veltorv::detail::kInterruptRequested); }

void torv_clear_interrupt() {
  veltorv::detail::block_attention.fetch_and(static_cast<unsigned char>(~veltorv::detail::kInterruptRequested));
}

bool torv_interrupted() {
  return (veltorv::detail::block_attention.load(std::memory_order_relaxed) & veltorv::detail::kInterruptRequested) != 0;
}

void TORVExceptionCheck(const char*) { veltorv::detail::check_block(veltorv::detail::thread_state()); }

namespace veltorv {

int error_number(ApiError code) { return veltorv_api_errmod.message_code(static_cast<int>(code)); }

int error_number(KernelError code) { return veltorv_kernel_errmod.message_code(static_cast<int>(code)); }

int error_number(SaveError code) { return veltorv_save_errmod.message_code(static_cast<int>(code)); }

// Index 8 is NO_MEMORY, after the eight reserved rows of the table.
int out_of_memory_error() { return veltorv_mmgr_errmod.message_code(8); }

}  // namespace veltorv
