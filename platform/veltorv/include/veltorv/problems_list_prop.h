#pragma once
// The problems list of one kernel block: warnings (sys_warning) collected while it runs.
#include <vector>

#include "veltorv/veltorv_export.h"

class outcome;

// Constructing one opens a list on this thread; lists nest (the innermost one gets the warnings),
// and every API block opens one of its own. process_result closes it and hands the problems to
// the outcome. Kind 1 keeps them in the outcome; kind 2 also passes them to the enclosing list,
// so that an outer block sees them. The destructor closes a list not processed, dropping its
// problems.
class VELTORV_EXPORT problems_list_prop {
public:
  problems_list_prop();
  ~problems_list_prop();
  problems_list_prop(const problems_list_prop&) = delete;
  problems_list_prop& operator=(const problems_list_prop&) = delete;

  void process_result(outcome& result, int kind);
  // The problems collected so far (none once processed).
  std::vector<int> problems() const;
  // Records err as sys_warning does: in the innermost open list.
  void add(int err);

private:
  int from_;  // where this list's problems start in the thread's buffer
  bool open_ = true;
};
