/*
 * Holds the bulletins of one board, counts them by kind, and folds a newer board into an older one
 * so that an entity keeps a single record. The board owns its bulletins, and absorbing hands them
 * over or deletes them. The address index is built at the first absorb and kept up to date by
 * later ones.
 */
#include "veltorv/BULLETIN_BOARD.h"

#include <unordered_map>

#include "veltorv/BULLETIN.h"

BULLETIN_BOARD::BULLETIN_BOARD() = default;

BULLETIN_BOARD::~BULLETIN_BOARD() {
  for (BULLETIN* b : bulletins_) delete b;
}

// An index outside 0 to bulletin_count() - 1 gives null.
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
  // Neither board may still be open, as its records could still change.
  if (other == nullptr || other == this || open_ || other->open_) return;
  // Records of one entity become one: made in either board, lost in either board.
  absorb(other);
  next_ = other->next_;
  // Unlinked before the delete, so other no longer refers to the rest of the chain.
  other->next_ = nullptr;
  if (delete_next != 0) delete other;
}

void BULLETIN_BOARD::absorb(BULLETIN_BOARD* newer) {
  if (newer == nullptr || newer == this || open_ || newer->open_) return;
  if (!indexed_) {
    for (BULLETIN* b : bulletins_) {
      if (b->entity_ != nullptr) index_[b->entity_] = b;
    }
    indexed_ = true;
  }
  for (BULLETIN* b : newer->bulletins_) {
    auto it = b->entity_ != nullptr ? index_.find(b->entity_) : index_.end();
    // An entry whose bulletin has lost its entity (deleted since) names another entity that took
    // the same address; it does not count.
    if (it != index_.end() && it->second->entity_ == b->entity_) {
      // Flags add up: created in the older board and lost in the newer one gives both, which
      // type() reports as DELETE_BULLETIN.
      it->second->created_ = it->second->created_ || b->created_;
      it->second->lost_ = it->second->lost_ || b->lost_;
      // The older bulletin stays with its own saved state, which is the one from before both
      // boards; the newer one is freed.
      delete b;
      continue;
    }
    // The bulletin changes owner, so its back pointer must follow.
    b->board_ = this;
    bulletins_.push_back(b);
    if (b->entity_ != nullptr) index_[b->entity_] = b;
  }
  // The pointers now belong to this board or are deleted; leaving them would make the destructor
  // of newer delete them again.
  newer->bulletins_.clear();
}
