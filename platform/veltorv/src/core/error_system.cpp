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

std::atomic<bool> interrupt_requested{false};

ThreadState::ThreadState() {
  boards.reserve(kSpareBoards);
  add_block_counter(&blocksOpened);
}

ThreadState::~ThreadState() {
  remove_block_counter(&blocksOpened);
  for (int i = 0; i < spareCount; ++i) delete spareBoards[i];
}

ThreadState& thread_state() {
  thread_local ThreadState state;
  return state;
}

}  // namespace veltorv::detail

void sys_error(int err, error_info* info) {
  std::shared_ptr<error_info> details(info);
  veltorv::detail::thread_state().globalError = err;
  throw torv_exception(err, std::move(details));
}

void sys_warning(int err) {
  problems_list_prop* list = veltorv::detail::thread_state().problems;
  if (list != nullptr) list->add(err);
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

void torv_request_interrupt() { veltorv::detail::interrupt_requested.store(true); }

void torv_clear_interrupt() { veltorv::detail::interrupt_requested.store(false); }

bool torv_interrupted() { return veltorv::detail::interrupt_requested.load(std::memory_order_relaxed); }

void TORVExceptionCheck(const char*) { veltorv::detail::check_block(veltorv::detail::thread_state()); }

namespace veltorv {

int error_number(ApiError code) { return veltorv_api_errmod.message_code(static_cast<int>(code)); }

int error_number(KernelError code) { return veltorv_kernel_errmod.message_code(static_cast<int>(code)); }

int error_number(SaveError code) { return veltorv_save_errmod.message_code(static_cast<int>(code)); }

int out_of_memory_error() { return veltorv_mmgr_errmod.message_code(8); }

}  // namespace veltorv
