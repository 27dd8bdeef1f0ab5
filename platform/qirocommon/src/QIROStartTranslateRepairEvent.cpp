/*
 * Reports repair progress to the bus's subscribers, one event for each call of Fire, at the
 * default level.
 */
#include "qirocommon/QIROStartTranslateRepairEvent.h"

#include "qirocommon/VELCEventBus.h"

QIROStartTranslateRepairEvent::QIROStartTranslateRepairEvent(const QIROString& stageName,
                                                             const QIROString& representationType,
                                                             int number)
    : VELCEvent(kDefaultLevel), stageName_(stageName), representationType_(representationType),
      number_(number) {}

// Nothing is remembered between calls: the firer passes the stage name and type again with each
// body and advances the number itself.
void QIROStartTranslateRepairEvent::Fire(const QIROString& stageName,
                                         const QIROString& representationType, int number) {
  VELCEventBus::Fire(QIROStartTranslateRepairEvent(stageName, representationType, number));
}

// Must match the class name, since subscribers may tell events apart by this text.
const char* QIROStartTranslateRepairEvent::GetTypeName() const {
  return "QIROStartTranslateRepairEvent";
}

std::unique_ptr<VELCEvent> QIROStartTranslateRepairEvent::Clone() const {
  return std::make_unique<QIROStartTranslateRepairEvent>(*this);
}
