/*
 * Owns one current delta state. Clearing builds the replacement before the old state and its
 * boards are destroyed.
 */
#include "veltorv/HISTORY_STREAM.h"

#include "veltorv/DELTA_STATE.h"

HISTORY_STREAM::HISTORY_STREAM() : current_(std::make_unique<DELTA_STATE>(this)) {}

HISTORY_STREAM::~HISTORY_STREAM() = default;

void HISTORY_STREAM::clear() { current_ = std::make_unique<DELTA_STATE>(this); }
