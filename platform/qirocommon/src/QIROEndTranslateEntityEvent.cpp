/*
 * Reports a single result to the bus's subscribers at the default level.
 */
#include "qirocommon/QIROEndTranslateEntityEvent.h"

#include "qirocommon/VELCEventBus.h"

QIROEndTranslateEntityEvent::QIROEndTranslateEntityEvent(const VELIResult& result)
    : VELCEvent(kDefaultLevel), result_(result) {}

void QIROEndTranslateEntityEvent::Fire(const VELIResult& result) {
  VELCEventBus::Fire(QIROEndTranslateEntityEvent(result));
}

const char* QIROEndTranslateEntityEvent::GetTypeName() const {
  return "QIROEndTranslateEntityEvent";
}

// Copies through the concrete type, so a subscriber holding only a VELCEvent reference still gets
// the result.
std::unique_ptr<VELCEvent> QIROEndTranslateEntityEvent::Clone() const {
  return std::make_unique<QIROEndTranslateEntityEvent>(*this);
}
