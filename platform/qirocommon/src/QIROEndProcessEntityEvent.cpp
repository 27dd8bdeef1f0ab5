/*
 * Reports a result with two flags to the bus's subscribers at the default level.
 */
#include "qirocommon/QIROEndProcessEntityEvent.h"

#include "qirocommon/VELCEventBus.h"

QIROEndProcessEntityEvent::QIROEndProcessEntityEvent(const VELIResult& result, bool firstFlag,
                                                     bool secondFlag)
    : VELCEvent(kDefaultLevel), result_(result), firstFlag_(firstFlag), secondFlag_(secondFlag) {}

void QIROEndProcessEntityEvent::Fire(const VELIResult& result, bool firstFlag, bool secondFlag) {
  // Delivery is synchronous: the subscribers run on the calling thread, under the bus's lock,
  // before this returns, so slow ones hold up the caller.
  VELCEventBus::Fire(QIROEndProcessEntityEvent(result, firstFlag, secondFlag));
}

const char* QIROEndProcessEntityEvent::GetTypeName() const { return "QIROEndProcessEntityEvent"; }

std::unique_ptr<VELCEvent> QIROEndProcessEntityEvent::Clone() const {
  return std::make_unique<QIROEndProcessEntityEvent>(*this);
}
