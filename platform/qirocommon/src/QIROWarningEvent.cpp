/*
 * Carries a warning text to the bus's subscribers at the default level; with no subscribers,
 * firing it has no effect.
 */
#include "qirocommon/QIROWarningEvent.h"

#include "qirocommon/VELCEventBus.h"

QIROWarningEvent::QIROWarningEvent(const QIROString& text)
    : VELCEvent(kDefaultLevel), text_(text) {}

void QIROWarningEvent::Fire(const QIROString& text) { VELCEventBus::Fire(QIROWarningEvent(text)); }

const char* QIROWarningEvent::GetTypeName() const { return "QIROWarningEvent"; }

std::unique_ptr<VELCEvent> QIROWarningEvent::Clone() const {
  return std::make_unique<QIROWarningEvent>(*this);
}
