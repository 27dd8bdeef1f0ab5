#include "veltorv/outcome.h"

#include <utility>

#include "veltorv/BULLETIN_BOARD.h"
#include "veltorv/api_block.h"
#include "veltorv/error_info.h"

outcome::outcome(int error_number, error_info* info) : errorNumber_(error_number), info_(info) {}

outcome::outcome(int error_number, std::shared_ptr<error_info> info)
    : errorNumber_(error_number), info_(std::move(info)) {}

void outcome::update_from_bb() {
  const BULLETIN_BOARD* board = current_bb();
  if (board == nullptr) {
    created_ = changed_ = deleted_ = 0;
    return;
  }
  created_ = board->created_count();
  changed_ = board->changed_count();
  deleted_ = board->deleted_count();
}
