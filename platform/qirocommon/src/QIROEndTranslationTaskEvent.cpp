/*
 * Reports the result of a translation task and a finished flag to the bus's subscribers.
 */
#include "qirocommon/QIROEndTranslationTaskEvent.h"

#include "qirocommon/VELCEventBus.h"

QIROEndTranslationTaskEvent::QIROEndTranslationTaskEvent(const VELIResult& result, bool finished)
    : VELCEvent(kDefaultLevel), result_(result), finished_(finished) {}

void QIROEndTranslationTaskEvent::Fire(const VELIResult& result, bool finished) {
  // An exception from a subscriber is dropped by the bus, so it cannot replace the result being
  // reported.
  VELCEventBus::Fire(QIROEndTranslationTaskEvent(result, finished));
}

const char* QIROEndTranslationTaskEvent::GetTypeName() const {
  return "QIROEndTranslationTaskEvent";
}

std::unique_ptr<VELCEvent> QIROEndTranslationTaskEvent::Clone() const {
  return std::make_unique<QIROEndTranslationTaskEvent>(*this);
}
