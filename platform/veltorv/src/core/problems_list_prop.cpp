#include "veltorv/problems_list_prop.h"

#include "core_state.h"
#include "veltorv/outcome.h"

problems_list_prop::problems_list_prop() : problems_list_prop(veltorv::detail::thread_state().problems) {}

void problems_list_prop::hand_over(outcome& result, int kind) {
  for (int err : problems_) result.add_problem(err);
  if (kind == 2 && outer_ != nullptr) {
    for (int err : problems_) outer_->add(err);
  }
}
