#include "veltorv/BULLETIN_BOARD.h"

#include <unordered_map>

#include "veltorv/BULLETIN.h"

BULLETIN_BOARD::BULLETIN_BOARD() = default;

BULLETIN_BOARD::~BULLETIN_BOARD() {
  for (BULLETIN* b : bulletins_) delete b;
}

BULLETIN* BULLETIN_BOARD::bulletin(int index) const {
  if (index < 0 || index >= bulletin_count()) return nullptr;
  return bulletins_[index];
}

BULLETIN* BULLETIN_BOARD::find(const ENTITY* e) const {
  if (e == nullptr) return nullptr;
  for (BULLETIN* b : bulletins_) {
    if (b->new_entity_ptr() == e) return b;
  }
  return nullptr;
}

int BULLETIN_BOARD::created_count() const {
  int n = 0;
  for (const BULLETIN* b : bulletins_) n += b->type() == CREATE_BULLETIN ? 1 : 0;
  return n;
}

int BULLETIN_BOARD::changed_count() const {
  int n = 0;
  for (const BULLETIN* b : bulletins_) n += b->type() == CHANGE_BULLETIN ? 1 : 0;
  return n;
}

int BULLETIN_BOARD::deleted_count() const {
  int n = 0;
  for (const BULLETIN* b : bulletins_) n += b->type() == DELETE_BULLETIN ? 1 : 0;
  return n;
}

void BULLETIN_BOARD::merge_next(int delete_next) {
  BULLETIN_BOARD* other = next_;
  if (other == nullptr || other == this || open_ || other->open_) return;
  // Records of one entity become one: made in either board, lost in either board.
  std::unordered_map<const ENTITY*, BULLETIN*> mine;
  for (BULLETIN* b : bulletins_) {
    if (b->entity_ != nullptr) mine.emplace(b->entity_, b);
  }
  for (BULLETIN* b : other->bulletins_) {
    auto it = b->entity_ != nullptr ? mine.find(b->entity_) : mine.end();
    if (it != mine.end()) {
      it->second->created_ = it->second->created_ || b->created_;
      it->second->lost_ = it->second->lost_ || b->lost_;
      delete b;
      continue;
    }
    b->board_ = this;
    bulletins_.push_back(b);
    if (b->entity_ != nullptr) mine.emplace(b->entity_, b);
  }
  other->bulletins_.clear();
  next_ = other->next_;
  other->next_ = nullptr;
  if (delete_next != 0) delete other;
}
