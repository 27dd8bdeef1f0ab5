#include "EntityInternals.h"

#include <typeinfo>

#include "core_state.h"
#include "veltorv/BULLETIN.h"
#include "veltorv/BULLETIN_BOARD.h"
#include "veltorv/ENTITY.h"
#include "veltorv/error_system.h"
#include "veltorv/history.h"

using veltorv::detail::thread_state;

void EntityInternals::onCreate(ENTITY* e) {
  veltorv::detail::ThreadState& ts = thread_state();
  if (ts.makingBackup) {
    // Only the object make_copy returns is the copy; anything its constructor makes is ordinary.
    ts.makingBackup = false;
    e->flags_ |= kBackupCopy;
    return;
  }
  e->history_ = get_default_stream(true);
  veltorv::detail::register_entity(e);
  e->flags_ |= kRegistered;
  BULLETIN_BOARD* board = veltorv::detail::innermost_board(ts);
  if (board == nullptr) return;
  BULLETIN* b = new BULLETIN(board, e, nullptr, true);
  e->bulletin_ = b;
  board->bulletins_.push_back(b);
}

void EntityInternals::onDestroy(ENTITY* e) {
  if ((e->flags_ & kBackupCopy) != 0) return;
  if ((e->flags_ & kRegistered) != 0) veltorv::detail::unregister_entity(e);
  // A directly deleted entity leaves its records behind without a target; its copies go.
  for (BULLETIN* b = e->bulletin_; b != nullptr; b = b->outer_) {
    b->entity_ = nullptr;
    delete b->saved_;
    b->saved_ = nullptr;
  }
  e->bulletin_ = nullptr;
}

void EntityInternals::backup(ENTITY* e) {
  if ((e->flags_ & kBackupCopy) != 0) return;
  if ((e->flags_ & kLost) != 0) sys_error(veltorv::error_number(veltorv::KernelError::EntityLost));
  veltorv::detail::ThreadState& ts = thread_state();
  BULLETIN_BOARD* board = veltorv::detail::innermost_board(ts);
  if (board == nullptr) return;
  if (e->bulletin_ != nullptr && e->bulletin_->board_ == board) return;
  ts.makingBackup = true;
  ENTITY* saved = nullptr;
  try {
    saved = e->make_copy();
  } catch (...) {
    ts.makingBackup = false;
    throw;
  }
  const bool madeByCopy = !ts.makingBackup;
  ts.makingBackup = false;
  if (saved == nullptr) sys_error(veltorv::out_of_memory_error());
  if (!madeByCopy || (saved->flags_ & kBackupCopy) == 0) {
    // make_copy handed back something other than a fresh object of its own.
    sys_error(veltorv::error_number(veltorv::KernelError::Unexpected));
  }
  BULLETIN* b = new BULLETIN(board, e, saved, false);
  b->outer_ = e->bulletin_;
  e->bulletin_ = b;
  board->bulletins_.push_back(b);
}

void EntityInternals::markLost(ENTITY* e) {
  backup(e);
  e->bulletin_->lost_ = true;
  e->flags_ |= kLost;
  veltorv::detail::unregister_entity(e);
  e->flags_ &= ~kRegistered;
}

void EntityInternals::rollBack(BULLETIN_BOARD* board) {
  for (auto it = board->bulletins_.rbegin(); it != board->bulletins_.rend(); ++it) {
    BULLETIN* b = *it;
    ENTITY* e = b->entity_;
    ENTITY* saved = b->saved_;
    b->saved_ = nullptr;
    if (e == nullptr) {
      delete saved;
      continue;
    }
    e->bulletin_ = b->outer_;
    if (b->created_) {
      b->entity_ = nullptr;
      delete e;
      delete saved;
      continue;
    }
    if (saved != nullptr) {
      try {
        // A class without its own make_copy gives a plain ENTITY copy: restore that part only.
        if (typeid(*saved) == typeid(*e)) {
          e->roll_back(*saved);
        } else {
          e->ENTITY::roll_back(*saved);
        }
        e->roll_notify(CHANGE_BULLETIN, saved);
      } catch (...) {
        // Roll-back must finish for every other entity; a throwing hook loses only its own.
      }
    }
    if (b->lost_) {
      e->flags_ &= ~kLost;
      veltorv::detail::register_entity(e);
      e->flags_ |= kRegistered;
      try {
        e->roll_notify(DELETE_BULLETIN, nullptr);
      } catch (...) {
      }
    }
    delete saved;
  }
}

void EntityInternals::mergeInto(BULLETIN_BOARD* inner, BULLETIN_BOARD* outer) {
  for (BULLETIN* b : inner->bulletins_) {
    ENTITY* e = b->entity_;
    if (e == nullptr) {
      delete b->saved_;
      b->saved_ = nullptr;
      delete b;
      continue;
    }
    BULLETIN* ob = b->outer_;
    if (ob != nullptr && ob->board_ == outer) {
      // The outer record is older and already holds the state to return to.
      ob->lost_ = ob->lost_ || b->lost_;
      e->bulletin_ = ob;
      delete b->saved_;
      b->saved_ = nullptr;
      delete b;
      continue;
    }
    b->board_ = outer;
    outer->bulletins_.push_back(b);
  }
  inner->bulletins_.clear();
}

void EntityInternals::commit(BULLETIN_BOARD* board) {
  board->open_ = false;
  for (BULLETIN* b : board->bulletins_) {
    delete b->saved_;
    b->saved_ = nullptr;
    ENTITY* e = b->entity_;
    if (e == nullptr) continue;
    e->bulletin_ = nullptr;
    if (b->lost_) {
      // From here on the bulletin keeps the address as a record only.
      delete e;
    }
  }
}

bool EntityInternals::recycle(BULLETIN_BOARD* board) {
  if (board->next_ != nullptr || board->owner_ != nullptr) return false;
  for (BULLETIN* b : board->bulletins_) delete b;
  board->bulletins_.clear();
  board->index_.clear();
  board->indexed_ = false;
  board->open_ = false;
  board->linear_ = true;
  return true;
}

void EntityInternals::setAttribRaw(ENTITY* e, ENTITY* head) { e->attrib_ = head; }

unsigned EntityInternals::flags(const ENTITY* e) { return e->flags_; }
