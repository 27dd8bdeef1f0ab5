// The join's history merge of the multi-threaded post-processing: what each item's stream
// recorded ends in the main stream, beside what the main stream held already.
#include <vector>

#include <gtest/gtest.h>

#include "util/QIROTorvMTPostProcessWork.h"
#include "veltorv/APOINT.h"
#include "veltorv/BULLETIN.h"
#include "veltorv/BULLETIN_BOARD.h"
#include "veltorv/DELTA_STATE.h"
#include "veltorv/HISTORY_STREAM.h"
#include "veltorv/api_block.h"
#include "veltorv/history.h"

namespace {

// The record of e in the stream's current step, or null.
const BULLETIN* recordIn(const HISTORY_STREAM* stream, const ENTITY* e) {
  // A stream may have no current state; the walk then starts from null and the answer is null, so
  // callers need no check of their own.
  const DELTA_STATE* state = stream->current_delta_state();
  for (const BULLETIN_BOARD* b = state != nullptr ? state->first_board() : nullptr; b != nullptr; b = b->next()) {
    if (const BULLETIN* record = b->find(e); record != nullptr) return record;
  }
  return nullptr;
}

// Makes a point at (x, 0, 0) with the given stream as the default, so that the record of its
// creation goes there, then puts the caller's default stream back.
APOINT* pointIn(HISTORY_STREAM* stream, double x) {
  HISTORY_STREAM* previous = get_default_stream(true);
  set_default_stream(stream);
  // Declared outside the logging block so that the pointer outlives it; it is handed out only if
  // the block ended well.
  APOINT* made = nullptr;
  API_LOGGING_BEGIN
    made = new APOINT(x, 0.0, 0.0);
  API_LOGGING_END
  set_default_stream(previous);
  return result.ok() ? made : nullptr;
}

TEST(MTPostProcessWork, TheMergeKeepsTheRecordsOfEveryItemAndOfTheMainStream) {
  HISTORY_STREAM* mainStream = get_default_stream(true);
  mainStream->clear();
  // This point is recorded before any merge, so its record shows later whether merging adds to the
  // main stream or replaces what it held.
  APOINT* before = pointIn(mainStream, -1.0);
  ASSERT_NE(before, nullptr);
  std::vector<HISTORY_STREAM*> streams(24, nullptr);
  std::vector<APOINT*> made;
  for (std::size_t i = 0; i < streams.size(); ++i) {
    ASSERT_TRUE(api_create_history(streams[i]).ok());
    made.push_back(pointIn(streams[i], static_cast<double>(i)));
    ASSERT_NE(made.back(), nullptr);
  }
  for (HISTORY_STREAM* stream : streams) ASSERT_TRUE(QIROTorvMTPostProcessWork::MergeHistory(stream).ok());
  const BULLETIN* kept = recordIn(mainStream, before);
  ASSERT_NE(kept, nullptr);
  EXPECT_TRUE(kept->created());
  for (std::size_t i = 0; i < made.size(); ++i) {
    SCOPED_TRACE(i);
    const BULLETIN* record = recordIn(mainStream, made[i]);
    ASSERT_NE(record, nullptr);
    EXPECT_TRUE(record->created());
    EXPECT_EQ(record->history(), mainStream);
    // The record has moved, not been copied: the item's own stream no longer finds the point.
    EXPECT_EQ(recordIn(streams[i], made[i]), nullptr);
  }
  for (APOINT* p : made) p->lose();
  before->lose();
  for (HISTORY_STREAM* stream : streams) api_delete_history(stream);
  mainStream->clear();
}

}  // namespace
