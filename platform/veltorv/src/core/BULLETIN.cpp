/*
 * Records what happened to one entity, owns the saved state, and classes the change, with loss
 * outranking creation.
 */
#include "veltorv/BULLETIN.h"

BULLETIN::BULLETIN(BULLETIN_BOARD* board, ENTITY* entity, ENTITY* saved, bool created)
    : board_(board), entity_(entity), saved_(saved), created_(created) {}

BULLETIN::~BULLETIN() { delete saved_; }

BULLETIN_TYPE BULLETIN::type() const {
  if (lost_) return DELETE_BULLETIN;
  if (created_) return CREATE_BULLETIN;
  return CHANGE_BULLETIN;
}
