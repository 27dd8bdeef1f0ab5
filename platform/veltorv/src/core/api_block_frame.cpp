#include "veltorv/api_block_frame.h"

#include <new>

#include "core_state.h"
#include "veltorv/api_block.h"
#include "veltorv/error_system.h"
#include "veltorv/outcome.h"
#include "veltorv/torv_exception.h"

api_block_frame::api_block_frame(const char* function_name, outcome& result, bool logging_form)
    : result_(result), loggingForm_(logging_form) {
  clear_global_error_info();
  savedLogging_ = logging_opt_on();
  if (logging_form) set_logging(true);
  veltorv::detail::thread_state().pendingBlockName = function_name;
  api_bb_begin(!logging_form);
  markDepth_ = error_begin();
}

api_block_frame::~api_block_frame() { close(false); }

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

void api_block_frame::end() { close(true); }

void api_block_frame::close(bool mayRaise) {
  if (ended_) return;
  ended_ = true;
  if (result_.ok()) result_.update_from_bb();
  api_bb_end(result_, !loggingForm_);
  set_logging(savedLogging_);
  while (error_mark_depth() >= markDepth_ && error_mark_depth() > 0) error_end();
  if (mayRaise && torv_interrupted()) {
    sys_error(veltorv::error_number(veltorv::KernelError::Interrupt));
  }
  problems_.process_result(result_, loggingForm_ ? 2 : 1);
}
