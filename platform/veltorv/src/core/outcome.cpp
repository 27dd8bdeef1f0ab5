#include "veltorv/outcome.h"

#include <utility>

#include "veltorv/BULLETIN_BOARD.h"
#include "veltorv/api_block.h"
#include "veltorv/error_info.h"

// A shared_ptr made from a null pointer would still allocate its control block.
outcome::outcome(int error_number, error_info* info)
    : errorNumber_(error_number), info_(info != nullptr ? std::shared_ptr<error_info>(info) : nullptr) {}

outcome::outcome(int error_number, std::shared_ptr<error_info> info)
    : errorNumber_(error_number), info_(std::move(info)) {}

void outcome::update_from_bb() {
  const BULLETIN_BOARD* board = current_bb();
  if (board == nullptr) {
    created_ = changed_ = deleted_ = 0;
    return;
  }
  update_from_bb(*board);
}

void outcome::update_from_bb(const BULLETIN_BOARD& board) {
  if (board.bulletin_count() == 0) {
    created_ = changed_ = deleted_ = 0;
    return;
  }
  created_ = board.created_count();
  changed_ = board.changed_count();
  deleted_ = board.deleted_count();
}
