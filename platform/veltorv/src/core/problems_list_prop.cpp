#include "veltorv/problems_list_prop.h"

#include "core_state.h"
#include "veltorv/outcome.h"

problems_list_prop::problems_list_prop() {
  veltorv::detail::ThreadState& ts = veltorv::detail::thread_state();
  outer_ = ts.problems;
  ts.problems = this;
}

problems_list_prop::~problems_list_prop() {
  if (!open_) return;
  veltorv::detail::ThreadState& ts = veltorv::detail::thread_state();
  if (ts.problems == this) ts.problems = outer_;
}

void problems_list_prop::process_result(outcome& result, int kind) {
  if (!open_) return;
  open_ = false;
  veltorv::detail::ThreadState& ts = veltorv::detail::thread_state();
  if (ts.problems == this) ts.problems = outer_;
  for (int err : problems_) result.add_problem(err);
  if (kind == 2 && outer_ != nullptr) {
    for (int err : problems_) outer_->add(err);
  }
}
