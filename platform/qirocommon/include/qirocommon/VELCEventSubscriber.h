#pragma once
// What the event bus calls with every fired event. A subscriber is not owned by the bus; it must
// unsubscribe before it is destroyed.
#include "qirocommon/qirocommon_export.h"

class VELCEvent;

class QIROCOMMON_EXPORT VELCEventSubscriber {
public:
  virtual ~VELCEventSubscriber();

  // Called on the firing thread, one subscriber at a time. The event lives only for the call.
  virtual void OnEvent(const VELCEvent& event) = 0;

protected:
  VELCEventSubscriber() = default;
  VELCEventSubscriber(const VELCEventSubscriber&) = default;
  VELCEventSubscriber& operator=(const VELCEventSubscriber&) = default;
};
