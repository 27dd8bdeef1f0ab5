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
  ~problems_list_prop();
  problems_list_prop(const problems_list_prop&) = delete;
  problems_list_prop& operator=(const problems_list_prop&) = delete;

  void process_result(outcome& result, int kind);
  const std::vector<int>& problems() const { return problems_; }
  void add(int err) { problems_.push_back(err); }

private:
  std::vector<int> problems_;
  problems_list_prop* outer_ = nullptr;
  bool open_ = true;
};
