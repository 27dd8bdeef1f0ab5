#pragma once
// A history stream: the record of committed API blocks of the threads that use it as default.
#include <memory>

#include "veltorv/veltorv_export.h"

class DELTA_STATE;

// Used by one thread at a time (each thread has its own default stream, history.h).
class VELTORV_EXPORT HISTORY_STREAM {
public:
  HISTORY_STREAM();
  ~HISTORY_STREAM();
  HISTORY_STREAM(const HISTORY_STREAM&) = delete;
  HISTORY_STREAM& operator=(const HISTORY_STREAM&) = delete;

  DELTA_STATE* current_delta_state() const { return current_.get(); }
  // Drops every record.
  void clear();

private:
  std::unique_ptr<DELTA_STATE> current_;
};
