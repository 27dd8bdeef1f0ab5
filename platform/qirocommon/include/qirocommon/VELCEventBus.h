#pragma once
// The process-wide event bus: every fired event reaches every subscriber, in the order they
// subscribed. Safe to use from several threads: events are delivered one at a time under the bus's
// lock, so a subscriber must not wait for another thread that fires. A subscriber may fire,
// subscribe or unsubscribe from within OnEvent.
#include "qirocommon/qirocommon_export.h"

class VELCEvent;
class VELCEventSubscriber;

class QIROCOMMON_EXPORT VELCEventBus {
public:
  VELCEventBus() = delete;

  // A null subscriber, or one that is subscribed already, is ignored. A subscriber added while an
  // event is being delivered receives the events fired after it.
  static void Subscribe(VELCEventSubscriber* subscriber);
  // Stops delivery to the subscriber, also for the rest of an event being delivered. Unknown or
  // null subscribers are ignored.
  static void Unsubscribe(VELCEventSubscriber* subscriber);
  // Delivers the event to every subscriber. An exception thrown by a subscriber is dropped, so
  // that it neither reaches the firer nor keeps the event from the subscribers after it.
  static void Fire(const VELCEvent& event);
};
