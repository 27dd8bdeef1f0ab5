#pragma once
// The bulletin-board journal: what happens to entities as they are made, changed, lost and
// destroyed, and what a board does when it closes. Friend of ENTITY, BULLETIN and BULLETIN_BOARD.
#include "veltorv/BULLETIN_BOARD.h"

class ENTITY;

struct EntityInternals {
  static constexpr unsigned kLost = 1;
  static constexpr unsigned kBackupCopy = 2;
  static constexpr unsigned kRegistered = 4;

  static void onCreate(ENTITY* e);
  static void onDestroy(ENTITY* e);
  static void backup(ENTITY* e);
  // Marks e lost in the current board (inside a block only).
  static void markLost(ENTITY* e);

  static void openBoard(BULLETIN_BOARD* board, bool linear) {
    board->open_ = true;
    board->linear_ = linear;
  }
  // A board that recorded nothing closes the same way whatever the block's outcome: nothing to
  // roll back, merge or commit. It is ready for reuse afterwards.
  static void closeEmpty(BULLETIN_BOARD* board) {
    board->open_ = false;
    board->linear_ = true;
  }
  // Closing a board: failed, passed to the enclosing board, or committed as the outermost one.
  static void rollBack(BULLETIN_BOARD* board);
  static void mergeInto(BULLETIN_BOARD* inner, BULLETIN_BOARD* outer);
  static void commit(BULLETIN_BOARD* board);

  // Empties a closed board for reuse; false when it cannot be reused.
  static bool recycle(BULLETIN_BOARD* board);

  static void setAttribRaw(ENTITY* e, ENTITY* head);
  static unsigned flags(const ENTITY* e);
};
