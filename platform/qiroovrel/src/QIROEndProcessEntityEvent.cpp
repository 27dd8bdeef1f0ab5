/*
 * Reports the outcome for one processed entity, with its old and new identifiers and two flags.
 * Fire builds the event and passes it to VELCEventBus in one step.
 */
#include "qiroovrel/QIROEndProcessEntityEvent.h"

#include "qirocommon/VELCEventBus.h"

QIROEndProcessEntityEvent::QIROEndProcessEntityEvent(const VELIResult& result,
                                                     const QIROIdentifier& oldEntity,
                                                     const QIROIdentifier& newEntity,
                                                     bool firstFlag, bool secondFlag)
    : VELCEvent(kDefaultLevel),
      result_(result),
      oldEntity_(oldEntity),
      newEntity_(newEntity),
      firstFlag_(firstFlag),
      secondFlag_(secondFlag) {}

void QIROEndProcessEntityEvent::Fire(const VELIResult& result, const QIROIdentifier& oldEntity,
                                     const QIROIdentifier& newEntity, bool firstFlag,
                                     bool secondFlag) {
  // The event is a temporary that ends with this statement; code that needs it longer must keep a
  // Clone.
  VELCEventBus::Fire(
      QIROEndProcessEntityEvent(result, oldEntity, newEntity, firstFlag, secondFlag));
}

const char* QIROEndProcessEntityEvent::GetTypeName() const {
  return "QIROEndProcessEntityEvent";
}

// Copies the full derived event, which a copy made through a VELCEvent reference would cut down to
// the base.
std::unique_ptr<VELCEvent> QIROEndProcessEntityEvent::Clone() const {
  return std::make_unique<QIROEndProcessEntityEvent>(*this);
}
