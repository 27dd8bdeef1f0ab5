#pragma once
// The state one API block keeps between its opening and closing steps (used by the macros of
// api_block.h; code that spells the steps out does not need it).
#include "veltorv/problems_list_prop.h"
#include "veltorv/veltorv_export.h"

class outcome;
namespace veltorv::detail {
struct ThreadState;
}

// Opening (constructor): global error info cleared, problems list made, logging state saved (and
// switched on for the logging form), api_bb_begin, error_begin. Closing (end): update_from_bb when
// the outcome is good, api_bb_end, logging state restored, error_end, a pending interruption
// raised again with sys_error, the problems processed (kind 1, or 2 for the logging form).
// Leaving the block's scope without end() (a return inside it) closes it as it stands, without
// raising. A block that changes nothing allocates nothing.
class VELTORV_EXPORT api_block_frame {
public:
  api_block_frame(const char* function_name, outcome& result, bool logging_form);
  ~api_block_frame() {
    if (!ended_) close(false);
  }
  api_block_frame(const api_block_frame&) = delete;
  api_block_frame& operator=(const api_block_frame&) = delete;

  // TORVExceptionCheck for this block: raises a pending interruption, or the failure a test hook
  // chose for it. The opening step already knows whether there is one, so the usual case costs a
  // test of a flag.
  void check() {
    if (mayFailAtCheck_) raise_at_check();
  }
  // Turns the exception being handled into the block's outcome: a torv_exception gives its
  // number, std::bad_alloc the out-of-memory error, anything else KernelError::Unexpected.
  void caught();
  void end() { close(true); }

private:
  void raise_at_check();
  void close(bool mayRaise);
  veltorv::detail::ThreadState& thread_;  // looked up once for the whole block
  outcome& result_;
  problems_list_prop problems_;
  bool loggingForm_;
  bool savedLogging_;
  bool mayFailAtCheck_ = false;
  bool ended_ = false;
  int markDepth_;
};
