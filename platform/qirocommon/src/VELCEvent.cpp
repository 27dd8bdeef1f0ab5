/*
 * Stores the level; the virtual destructor lets clones be deleted through VELCEvent.
 */
#include "qirocommon/VELCEvent.h"

VELCEvent::VELCEvent(int level) : level_(level) {}

VELCEvent::~VELCEvent() = default;
