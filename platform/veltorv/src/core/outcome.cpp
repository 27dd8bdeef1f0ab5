/*
 * Carries an error number, with an optional error_info and a list of problem numbers kept in a
 * separately allocated Extra. That block is made on first need, so an outcome without details
 * allocates none, and its getters answer null or shared empty objects. The update_from_bb pair
 * takes the created, changed and deleted counts from a board, or zeros when there is none.
 */
#include "veltorv/outcome.h"

#include <utility>

#include "veltorv/BULLETIN_BOARD.h"
#include "veltorv/api_block.h"
#include "veltorv/error_info.h"

struct outcome::Extra {
  std::shared_ptr<error_info> info;
  std::vector<int> problems;
};

namespace {
const std::shared_ptr<error_info> noInfo;
const std::vector<int> noProblems;
}  // namespace

// A shared_ptr made from a null pointer would still allocate its control block.
outcome::outcome(int error_number, error_info* info) : errorNumber_(error_number) {
  if (info == nullptr) return;
  // Held here so that info is freed if an allocation on the next line throws.
  std::unique_ptr<error_info> owned(info);
  extra().info = std::shared_ptr<error_info>(std::move(owned));
}

outcome::outcome(int error_number, std::shared_ptr<error_info> info) : errorNumber_(error_number) {
  if (info != nullptr) extra().info = std::move(info);
}

// The copy shares the error_info but has its own problems vector.
outcome::Extra* outcome::copy_extra(const Extra& extra) { return new Extra(extra); }

void outcome::drop_extra(Extra* extra) { delete extra; }

// Frees, makes or overwrites the Extra so that null keeps meaning no details. Overwriting in place
// also makes assigning an outcome to itself harmless.
void outcome::assign_extra(const outcome& other) {
  if (other.extra_ == nullptr) {
    drop_extra(extra_);
    extra_ = nullptr;
  } else if (extra_ == nullptr) {
    extra_ = copy_extra(*other.extra_);
  } else {
    *extra_ = *other.extra_;
  }
}

outcome::Extra& outcome::extra() {
  if (extra_ == nullptr) extra_ = new Extra();
  return *extra_;
}

error_info* outcome::get_error_info() const { return extra_ != nullptr ? extra_->info.get() : nullptr; }

const std::shared_ptr<error_info>& outcome::error_info_ptr() const {
  return extra_ != nullptr ? extra_->info : noInfo;
}

const std::vector<int>& outcome::problems() const { return extra_ != nullptr ? extra_->problems : noProblems; }

void outcome::add_problem(int err) { extra().problems.push_back(err); }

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
