// History streams (one default per thread, merged into the main stream) and the thread pool.
#include <atomic>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "test_entities.h"
#include "veltorv/BULLETIN.h"
#include "veltorv/BULLETIN_BOARD.h"
#include "veltorv/DELTA_STATE.h"
#include "veltorv/HISTORY_STREAM.h"
#include "veltorv/api_block.h"
#include "veltorv/entity_registry.h"
#include "veltorv/history.h"
#include "veltorv/thread_work_base.h"

namespace {

outcome makeNode(TEST_NODE*& made, bool fail) {
  API_BEGIN
    made = new TEST_NODE(1);
    if (fail) sys_error(veltorv::error_number(veltorv::ApiError::Failed));
  API_END
  return result;
}

TEST(HistoryStream, CommittedBlocksAreRecordedInTheThreadsDefaultStream) {
  HISTORY_STREAM* stream = get_default_stream(true);
  ASSERT_NE(stream, nullptr);
  stream->clear();
  TEST_NODE* made = nullptr;
  ASSERT_TRUE(makeNode(made, false).ok());
  EXPECT_EQ(made->history(), stream);
  DELTA_STATE* state = stream->current_delta_state();
  ASSERT_EQ(state->board_count(), 1);
  BULLETIN* record = state->first_board()->find(made);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->type(), CREATE_BULLETIN);
  EXPECT_EQ(record->history(), stream);
  EXPECT_EQ(record->old_entity_ptr(), nullptr);  // copies go when the board closes

  TEST_NODE* failed = nullptr;
  EXPECT_FALSE(makeNode(failed, true).ok());
  EXPECT_EQ(state->board_count(), 1);  // a failed block leaves no record
  set_logging(false);
  TEST_NODE* unlogged = nullptr;
  EXPECT_TRUE(makeNode(unlogged, false).ok());
  set_logging(true);
  EXPECT_EQ(state->board_count(), 1);  // logging off: nothing kept

  made->set_value(2);  // outside a block: not recorded
  EXPECT_EQ(state->board_count(), 1);
  made->lose();
  unlogged->lose();
  stream->clear();
}

outcome changeNode(TEST_NODE* node, int value) {
  API_LOGGING_BEGIN
    node->set_value(value);
  API_LOGGING_END
  return result;
}

TEST(HistoryStream, LoggingBlocksJoinTheLatestStepWithOneRecordPerEntity) {
  HISTORY_STREAM* stream = get_default_stream(true);
  stream->clear();
  TEST_NODE* first = nullptr;
  ASSERT_TRUE(makeNode(first, false).ok());
  DELTA_STATE* state = stream->current_delta_state();
  // Many blocks on one entity and one on another: the step keeps one record each, the creation
  // kept, whatever the step's length.
  for (int i = 0; i < 50; ++i) ASSERT_TRUE(changeNode(first, i).ok());
  TEST_NODE* second = new TEST_NODE(3);
  ASSERT_TRUE(changeNode(second, 6).ok());
  ASSERT_EQ(state->board_count(), 1);
  const BULLETIN_BOARD* step = state->first_board();
  EXPECT_EQ(step->bulletin_count(), 2);
  EXPECT_EQ(step->find(first)->type(), CREATE_BULLETIN);
  EXPECT_EQ(step->find(second)->type(), CHANGE_BULLETIN);
  first->lose();
  second->lose();
  stream->clear();
}

outcome changeInPlainBlock(TEST_NODE* node, int value) {
  API_BEGIN
    node->set_value(value);
  API_END
  return result;
}

// Blocks of mixed forms around the one block that changes: only the outermost form decides
// whether the step is a new one.
outcome plainAround(outcome (*inner)(TEST_NODE*, int), TEST_NODE* node, int value) {
  API_BEGIN
    check_outcome(inner(node, value));
  API_END
  return result;
}

outcome loggingAroundPlainAroundPlain(TEST_NODE* node, int value) {
  API_LOGGING_BEGIN
    check_outcome(plainAround(changeInPlainBlock, node, value));
  API_LOGGING_END
  return result;
}

outcome plainAroundPlainAroundLogging(TEST_NODE* node, int value) {
  return plainAround([](TEST_NODE* n, int v) { return plainAround(changeNode, n, v); }, node, value);
}

TEST(HistoryStream, TheOutermostBlocksFormDecidesWhenOnlyAnInnerBlockChanges) {
  HISTORY_STREAM* stream = get_default_stream(true);
  stream->clear();
  TEST_NODE* node = nullptr;
  ASSERT_TRUE(makeNode(node, false).ok());
  DELTA_STATE* state = stream->current_delta_state();
  ASSERT_EQ(state->board_count(), 1);
  ASSERT_TRUE(loggingAroundPlainAroundPlain(node, 2).ok());
  EXPECT_EQ(state->board_count(), 1);  // joined the latest step
  ASSERT_TRUE(plainAroundPlainAroundLogging(node, 3).ok());
  EXPECT_EQ(state->board_count(), 2);  // a step of its own
  EXPECT_EQ(node->value(), 3);
  node->lose();
  stream->clear();
}

TEST(HistoryStream, CompressCombinesRecordsOfOneEntity) {
  HISTORY_STREAM* stream = get_default_stream(true);
  stream->clear();
  TEST_NODE* made = nullptr;
  ASSERT_TRUE(makeNode(made, false).ok());
  API_BEGIN
    made->set_value(3);
  API_END
  ASSERT_TRUE(result.ok());
  DELTA_STATE* state = stream->current_delta_state();
  EXPECT_EQ(state->board_count(), 2);
  state->compress();
  ASSERT_EQ(state->board_count(), 1);
  EXPECT_EQ(state->first_board()->bulletin_count(), 1);
  EXPECT_EQ(state->first_board()->find(made)->type(), CREATE_BULLETIN);
  made->lose();
  stream->clear();
}

// Runs one API block per item on the pool, with the item's own stream as the thread's default.
class StreamWork : public thread_work_base {
public:
  struct Item {
    HISTORY_STREAM* stream = nullptr;
    TEST_NODE* made = nullptr;
    TEST_NODE* shared = nullptr;  // changed by a block that fails: must come back
    std::thread::id worker;
  };
  void Process(void* p) override {
    auto* item = static_cast<Item*>(p);
    item->worker = std::this_thread::get_id();
    HISTORY_STREAM* previous = get_default_stream(true);
    set_default_stream(item->stream);
    makeNode(item->made, false);
    API_BEGIN
      item->shared->set_value(-1);
      sys_error(veltorv::error_number(veltorv::ApiError::Failed));
    API_END
    set_default_stream(previous);
  }
};

TEST(thread_work_base, WorkersUseTheirOwnStreamsAndTheMainStreamTakesTheMerge) {
  set_thread_count(3);
  EXPECT_EQ(thread_count(), 3);
  HISTORY_STREAM* mainStream = get_default_stream(true);
  mainStream->clear();
  StreamWork work;
  std::vector<StreamWork::Item> items(12);
  for (StreamWork::Item& item : items) {
    ASSERT_TRUE(api_create_history(item.stream).ok());
    item.shared = new TEST_NODE(5);
  }
  for (StreamWork::Item& item : items) work.run(&item);
  work.sync();
  EXPECT_EQ(work.pending(), 0);

  std::set<std::thread::id> workers;
  for (StreamWork::Item& item : items) {
    workers.insert(item.worker);
    EXPECT_NE(item.worker, std::this_thread::get_id());
    ASSERT_NE(live_entity(item.made), nullptr);
    EXPECT_EQ(item.made->history(), item.stream);
    EXPECT_EQ(item.shared->value(), 5);
    EXPECT_EQ(item.stream->current_delta_state()->board_count(), 1);
  }
  EXPECT_LE(workers.size(), 3u);

  // The merge of the multi-threaded post-processing: each item's first board moves to the front
  // of the main state, its bulletins join the main stream, and it merges with the board after it.
  DELTA_STATE* mainState = mainStream->current_delta_state();
  for (StreamWork::Item& item : items) {
    DELTA_STATE* itemState = item.stream->current_delta_state();
    itemState->compress();
    BULLETIN_BOARD* moved = itemState->first_board();
    itemState->set_first_board(nullptr);
    moved->set_owner(mainState);
    moved->set_next(mainState->first_board());
    mainState->set_first_board(moved);
    for (int i = 0; i < moved->bulletin_count(); ++i) moved->bulletin(i)->set_history(mainStream);
    moved->merge_next(1);
  }
  ASSERT_EQ(mainState->board_count(), 1);
  for (StreamWork::Item& item : items) {
    BULLETIN* record = mainState->first_board()->find(item.made);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->history(), mainStream);
    item.made->lose();
    item.shared->lose();
    api_delete_history(item.stream);
  }
  mainStream->clear();
}

class ThrowingWork : public thread_work_base {
public:
  void Process(void* item) override {
    ++count;
    if (item != nullptr) throw std::runtime_error("item failed");
  }
  std::atomic<int> count{0};
};

TEST(thread_work_base, AnItemThatThrowsDoesNotStopThePool) {
  ThrowingWork work;
  int marker = 0;
  for (int i = 0; i < 50; ++i) work.run(i % 2 == 0 ? &marker : nullptr);
  work.sync();
  EXPECT_EQ(work.count.load(), 50);
  work.sync();  // nothing pending: returns at once
}

TEST(HistoryStream, EachThreadHasItsOwnDefaultStream) {
  HISTORY_STREAM* mine = get_default_stream(true);
  HISTORY_STREAM* theirs = nullptr;
  HISTORY_STREAM* theirsBeforeCreate = mine;
  std::thread other([&] {
    theirsBeforeCreate = get_default_stream(false);
    theirs = get_default_stream(true);
  });
  other.join();
  EXPECT_EQ(theirsBeforeCreate, nullptr);
  ASSERT_NE(theirs, nullptr);
  EXPECT_NE(theirs, mine);
  EXPECT_EQ(get_default_stream(false), mine);
}

}  // namespace
