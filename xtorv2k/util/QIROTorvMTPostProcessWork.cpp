#include "util/QIROTorvMTPostProcessWork.h"

#include "tplgy/tv_doctag.h"
#include "veltorv/BULLETIN.h"
#include "veltorv/BULLETIN_BOARD.h"
#include "veltorv/DELTA_STATE.h"
#include "veltorv/HISTORY_STREAM.h"
#include "veltorv/api_block.h"
#include "veltorv/history.h"

QIROTorvMTPostProcessWork::QIROTorvMTPostProcessWork() = default;

QIROTorvMTPostProcessWork::~QIROTorvMTPostProcessWork() {
  // Process belongs to this object: nothing of it may still run or wait.
  sync();
  while (head_ != nullptr) {
    WorkItem* next = head_->next;
    Release(head_);
    head_ = next;
  }
}

QIROTorvMTPostProcessWork& QIROTorvMTPostProcessWork::Instance() {
  static QIROTorvMTPostProcessWork work;
  return work;
}

void QIROTorvMTPostProcessWork::Submit(WorkItem* item) {
  {
    API_BEGIN
    API_END
  }
  // The submitting thread goes on with other work in its own stream while the item runs.
  HISTORY_STREAM* own = nullptr;
  if (api_create_history(own).ok()) item->stream = own;
  item->next = head_;
  head_ = item;
  run(item);
}

void QIROTorvMTPostProcessWork::Process(void* work) {
  auto* item = static_cast<WorkItem*>(work);
  HISTORY_STREAM* previous = get_default_stream(true);
  const bool switched = item->stream != nullptr && previous != item->stream;
  if (switched) set_default_stream(item->stream);
  VELIResult answer = QIROResult::Failure;
  API_BEGIN
    if (item->documentTag != nullptr) answer = item->documentTag->PostProcess();
  API_END
  if (!result.ok()) answer = QIROResult::Failure;
  if (switched) set_default_stream(previous);
  item->result = answer;
  item->done = 1;
}

QIRODynamicArray<QIROTorvMTPostProcessWork::WorkItem*> QIROTorvMTPostProcessWork::Join() {
  sync();
  QIRODynamicArray<WorkItem*> items;
  WorkItem* item = head_;
  head_ = nullptr;
  for (; item != nullptr; item = item->next) {
    if (item->stream != nullptr) MergeHistory(item->stream);
    items.append(item);
  }
  return items;
}

void QIROTorvMTPostProcessWork::Release(WorkItem* item) {
  if (item == nullptr) return;
  if (item->stream != nullptr) api_delete_history(item->stream);
  delete item;
}

outcome QIROTorvMTPostProcessWork::MergeHistory(HISTORY_STREAM* stream) {
  API_LOGGING_BEGIN
    HISTORY_STREAM* main = get_default_stream(true);
    DELTA_STATE* mainState = main != nullptr ? main->current_delta_state() : nullptr;
    DELTA_STATE* itemState = stream != nullptr ? stream->current_delta_state() : nullptr;
    if (mainState != nullptr && itemState != nullptr && itemState->first_board() != nullptr) {
      itemState->compress();
      BULLETIN_BOARD* moved = itemState->first_board();
      itemState->set_first_board(nullptr);
      for (int i = 0; i < moved->bulletin_count(); ++i) moved->bulletin(i)->set_history(main);
      // The item's records join the main stream's newest record: absorbing the item's board costs
      // its own size, where absorbing the main stream's (which grows with every item joined)
      // would make the join of a series grow with the square of its length.
      BULLETIN_BOARD* newest = mainState->first_board();
      if (newest != nullptr && !newest->is_open() && !moved->is_open() && moved->next() == nullptr) {
        newest->absorb(moved);
        delete moved;
      } else {
        moved->set_owner(mainState);
        moved->set_next(newest);
        mainState->set_first_board(moved);
        if (moved->next() != nullptr) moved->merge_next(1);
      }
    }
  API_LOGGING_END
  return result;
}
