#pragma once
// The problems list of one kernel block: warnings (sys_warning) collected while it runs.
#include <vector>

#include "veltorv/veltorv_export.h"

class outcome;

// Constructing one opens a list on this thread (lists nest); process_result closes it and hands
// the problems to the outcome. Kind 1 keeps them in the outcome; kind 2 also passes them to the
// enclosing list, so that an outer block sees them. The destructor closes a list not processed.
class VELTORV_EXPORT problems_list_prop {
public:
  problems_list_prop();
  // Opens the list in the given innermost-list slot of this thread (the API block passes its
  // thread's own, which it has looked up already).
  explicit problems_list_prop(problems_list_prop*& innermost) : innermost_(&innermost), outer_(innermost) {
    innermost = this;
  }
  ~problems_list_prop() {
    if (open_ && *innermost_ == this) *innermost_ = outer_;
  }
  problems_list_prop(const problems_list_prop&) = delete;
  problems_list_prop& operator=(const problems_list_prop&) = delete;

  void process_result(outcome& result, int kind) {
    if (!open_) return;
    open_ = false;
    if (*innermost_ == this) *innermost_ = outer_;
    if (!problems_.empty()) hand_over(result, kind);
  }
  const std::vector<int>& problems() const { return problems_; }
  void add(int err) { problems_.push_back(err); }

private:
  void hand_over(outcome& result, int kind);
  std::vector<int> problems_;
  problems_list_prop** innermost_;  // the thread's slot for its innermost open list
  problems_list_prop* outer_;
  bool open_ = true;
};
