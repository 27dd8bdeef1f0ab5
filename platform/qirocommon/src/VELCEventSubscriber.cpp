/*
 * Defines the virtual destructor; it does not unsubscribe the object.
 */
#include "qirocommon/VELCEventSubscriber.h"

VELCEventSubscriber::~VELCEventSubscriber() = default;
