#pragma once
// One state of a history stream: the boards committed since the state began, newest first.
#include "veltorv/veltorv_export.h"

class BULLETIN_BOARD;
class HISTORY_STREAM;

// Owns its boards: deleting the state deletes every board reachable from first_board().
class VELTORV_EXPORT DELTA_STATE {
public:
  explicit DELTA_STATE(HISTORY_STREAM* stream = nullptr);
  ~DELTA_STATE();
  DELTA_STATE(const DELTA_STATE&) = delete;
  DELTA_STATE& operator=(const DELTA_STATE&) = delete;

  BULLETIN_BOARD* first_board() const { return first_; }
  void set_first_board(BULLETIN_BOARD* board) { first_ = board; }
  int board_count() const;
  // Adds a committed board at the front.
  void add_board(BULLETIN_BOARD* board);
  // Merges every board into the first one, so that the state holds one board.
  void compress();
  HISTORY_STREAM* history() const { return stream_; }

private:
  BULLETIN_BOARD* first_ = nullptr;
  HISTORY_STREAM* stream_;
};
