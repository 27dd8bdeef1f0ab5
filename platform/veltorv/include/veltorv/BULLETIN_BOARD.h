#pragma once
// The records of one API block: one bulletin per entity created, changed or lost in it.
#include <unordered_map>
#include <vector>

#include "veltorv/veltorv_export.h"

class BULLETIN;
class DELTA_STATE;
class ENTITY;

// Open boards form a stack per thread (api_bb_begin / api_bb_end). A closed outermost board is
// either dropped or kept in a delta state of a history stream as a record (bulletins without
// copies). Boards in a delta state are linked newest first through next().
class VELTORV_EXPORT BULLETIN_BOARD {
public:
  BULLETIN_BOARD();
  ~BULLETIN_BOARD();
  BULLETIN_BOARD(const BULLETIN_BOARD&) = delete;
  BULLETIN_BOARD& operator=(const BULLETIN_BOARD&) = delete;

  int bulletin_count() const { return static_cast<int>(bulletins_.size()); }
  BULLETIN* bulletin(int index) const;
  // The bulletin recorded for e in this board, or null.
  BULLETIN* find(const ENTITY* e) const;
  int created_count() const;
  int changed_count() const;
  int deleted_count() const;
  bool is_open() const { return open_; }
  bool linear() const { return linear_; }

  BULLETIN_BOARD* next() const { return next_; }
  void set_next(BULLETIN_BOARD* board) { next_ = board; }
  DELTA_STATE* owner() const { return owner_; }
  void set_owner(DELTA_STATE* state) { owner_ = state; }
  // Moves the bulletins of next() into this board and unlinks it (deleting it when
  // delete_next). Records of one entity are combined. Only for closed boards.
  void merge_next(int delete_next = 1);
  // Moves the bulletins of newer, a closed board that is not linked, into this one, combining
  // records of one entity; newer is left empty. The cost follows newer's size, so that a long run
  // of blocks joining one history step does not grow with the step.
  void absorb(BULLETIN_BOARD* newer);

private:
  friend struct EntityInternals;
  friend class DELTA_STATE;
  friend class api_block_frame;
  std::vector<BULLETIN*> bulletins_;
  // absorb's look-up of this board's records by entity, made on its first use and kept up to date
  // by it.
  std::unordered_map<const ENTITY*, BULLETIN*> index_;
  bool indexed_ = false;
  BULLETIN_BOARD* next_ = nullptr;
  DELTA_STATE* owner_ = nullptr;
  bool open_ = false;
  bool linear_ = true;
};
