#include "veltorv/history.h"

#include <memory>
#include <mutex>
#include <vector>

#include "core_state.h"
#include "veltorv/BULLETIN.h"
#include "veltorv/BULLETIN_BOARD.h"
#include "veltorv/DELTA_STATE.h"
#include "veltorv/HISTORY_STREAM.h"

namespace {

// Streams made for threads that had none; kept until the process ends (entities and records may
// still name them), and never destroyed so that late static destructors find them intact.
struct ThreadStreams {
  std::mutex mutex;
  std::vector<std::unique_ptr<HISTORY_STREAM>> streams;
};

ThreadStreams& threadStreams() {
  static ThreadStreams* instance = new ThreadStreams;
  return *instance;
}

}  // namespace

HISTORY_STREAM* get_default_stream(bool create) {
  veltorv::detail::ThreadState& ts = veltorv::detail::thread_state();
  if (ts.defaultStream == nullptr && create) {
    auto stream = std::make_unique<HISTORY_STREAM>();
    ts.defaultStream = stream.get();
    ThreadStreams& all = threadStreams();
    std::lock_guard<std::mutex> lock(all.mutex);
    all.streams.push_back(std::move(stream));
  }
  return ts.defaultStream;
}

void set_default_stream(HISTORY_STREAM* stream) { veltorv::detail::thread_state().defaultStream = stream; }

outcome api_create_history(HISTORY_STREAM*& stream) {
  stream = new HISTORY_STREAM();
  return outcome(0);
}

outcome api_delete_history(HISTORY_STREAM* stream) {
  if (stream != nullptr && veltorv::detail::thread_state().defaultStream == stream) {
    veltorv::detail::thread_state().defaultStream = nullptr;
  }
  delete stream;
  return outcome(0);
}

namespace veltorv::detail {

void commit_to_history(BULLETIN_BOARD* board) {
  HISTORY_STREAM* stream = get_default_stream(true);
  DELTA_STATE* state = stream->current_delta_state();
  for (int i = 0; i < board->bulletin_count(); ++i) board->bulletin(i)->set_history(stream);
  BULLETIN_BOARD* latest = state->first_board();
  // A non-linear board joins the latest step instead of making a new one.
  if (!board->linear() && latest != nullptr && !latest->is_open()) {
    latest->absorb(board);
    delete board;
    return;
  }
  state->add_board(board);
}

}  // namespace veltorv::detail
