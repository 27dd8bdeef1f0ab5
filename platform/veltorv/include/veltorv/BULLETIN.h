#pragma once
// One entity's record in a bulletin board: created, changed (with the copy made before the first
// change while the board is open) or lost.
#include "veltorv/ENTITY.h"
#include "veltorv/veltorv_export.h"

class BULLETIN_BOARD;
class HISTORY_STREAM;

// Bulletins belong to their board. Once the board is closed the entity pointer is a record only:
// compare it, never follow it (the entity may be gone).
class VELTORV_EXPORT BULLETIN {
public:
  ~BULLETIN();
  BULLETIN(const BULLETIN&) = delete;
  BULLETIN& operator=(const BULLETIN&) = delete;

  // DELETE_BULLETIN when the entity was lost, CREATE_BULLETIN when it was made in the board,
  // else CHANGE_BULLETIN.
  BULLETIN_TYPE type() const;
  bool created() const { return created_; }
  bool lost() const { return lost_; }
  ENTITY* new_entity_ptr() const { return entity_; }
  // The roll-back copy while the board is open (null for created entities), null afterwards.
  ENTITY* old_entity_ptr() const { return saved_; }
  BULLETIN_BOARD* board() const { return board_; }
  HISTORY_STREAM* history() const { return history_; }
  void set_history(HISTORY_STREAM* stream) { history_ = stream; }

private:
  friend class BULLETIN_BOARD;
  friend struct EntityInternals;
  BULLETIN(BULLETIN_BOARD* board, ENTITY* entity, ENTITY* saved, bool created);
  BULLETIN_BOARD* board_;
  ENTITY* entity_;
  ENTITY* saved_;
  BULLETIN* outer_ = nullptr;  // the same entity's bulletin in an enclosing open board
  HISTORY_STREAM* history_ = nullptr;
  bool created_;
  bool lost_ = false;
};
