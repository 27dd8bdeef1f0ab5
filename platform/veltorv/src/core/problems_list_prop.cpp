/*
 * Collects a thread's warnings in one buffer that nested lists share. Each list remembers the
 * position where it began, so lists have to close in the reverse order of opening. Dropping lowers
 * warningCount and leaves the vector's size alone, so entries beyond the count are stale.
 */
#include "veltorv/problems_list_prop.h"

#include "core_state.h"
#include "veltorv/outcome.h"

namespace veltorv::detail {

void add_warning(ThreadState& ts, int err) {
  // Cuts off stale entries: after a drop from 3 to 1, the next warning lands at index 1.
  ts.warnings.resize(static_cast<size_t>(ts.warningCount));
  ts.warnings.push_back(err);
  ++ts.warningCount;
}

void drop_warnings(ThreadState& ts, int from) {
  if (ts.warningCount > from) ts.warningCount = from;
}

void hand_over_warnings(ThreadState& ts, int from, outcome& result, int kind) {
  try {
    for (int i = from; i < ts.warningCount; ++i) result.add_problem(ts.warnings[static_cast<size_t>(i)]);
  } catch (...) {
    drop_warnings(ts, from);
    throw;
  }
  // Left in the buffer, they belong to the enclosing list from here on.
  if (kind == 2 && ts.problemLists > 0) return;
  drop_warnings(ts, from);
}

}  // namespace veltorv::detail

using veltorv::detail::thread_state;

problems_list_prop::problems_list_prop() {
  veltorv::detail::ThreadState& ts = thread_state();
  from_ = ts.warningCount;
  ++ts.problemLists;
}

problems_list_prop::~problems_list_prop() {
  if (!open_) return;
  veltorv::detail::ThreadState& ts = thread_state();
  --ts.problemLists;
  veltorv::detail::drop_warnings(ts, from_);
}

void problems_list_prop::process_result(outcome& result, int kind) {
  if (!open_) return;
  open_ = false;
  veltorv::detail::ThreadState& ts = thread_state();
  // Lowered before the hand-over, whose problemLists > 0 test then asks about an enclosing list.
  --ts.problemLists;
  veltorv::detail::hand_over_warnings(ts, from_, result, kind);
}

std::vector<int> problems_list_prop::problems() const {
  if (!open_) return {};
  const veltorv::detail::ThreadState& ts = thread_state();
  if (ts.warningCount <= from_) return {};
  // Ends at warningCount, since the vector itself may reach further.
  return std::vector<int>(ts.warnings.begin() + from_, ts.warnings.begin() + ts.warningCount);
}

void problems_list_prop::add(int err) {
  if (open_) veltorv::detail::add_warning(thread_state(), err);
}
