/*
 * Keeps a linked chain of bulletin boards, newest first, and deletes them when it is destroyed.
 * Compressing merges each following board into the head until the head is the last one.
 */
#include "veltorv/DELTA_STATE.h"

#include "veltorv/BULLETIN_BOARD.h"

DELTA_STATE::DELTA_STATE(HISTORY_STREAM* stream) : stream_(stream) {}

DELTA_STATE::~DELTA_STATE() {
  BULLETIN_BOARD* board = first_;
  while (board != nullptr) {
    // Read before the delete, because the link is stored in the board being freed.
    BULLETIN_BOARD* next = board->next();
    delete board;
    board = next;
  }
}

int DELTA_STATE::board_count() const {
  int n = 0;
  for (BULLETIN_BOARD* b = first_; b != nullptr; b = b->next()) ++n;
  return n;
}

void DELTA_STATE::add_board(BULLETIN_BOARD* board) {
  if (board == nullptr) return;
  board->set_owner(this);
  board->set_next(first_);
  first_ = board;
}

void DELTA_STATE::compress() {
  if (first_ == nullptr) return;
  while (first_->next() != nullptr) first_->merge_next(1);
}
