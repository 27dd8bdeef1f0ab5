/*
 * Carries two counts and a system name to the bus's subscribers at the default level.
 */
#include "qirocommon/QIROConversionSummaryEvent.h"

#include "qirocommon/VELCEventBus.h"

QIROConversionSummaryEvent::QIROConversionSummaryEvent(int total, int good,
                                                       const QIROString& system)
    : VELCEvent(kDefaultLevel), total_(total), good_(good), system_(system) {}

void QIROConversionSummaryEvent::Fire(int total, int good, const QIROString& system) {
  // The temporary lives only until the bus returns, so a subscriber that keeps the summary must
  // take a Clone.
  VELCEventBus::Fire(QIROConversionSummaryEvent(total, good, system));
}

const char* QIROConversionSummaryEvent::GetTypeName() const {
  return "QIROConversionSummaryEvent";
}

std::unique_ptr<VELCEvent> QIROConversionSummaryEvent::Clone() const {
  return std::make_unique<QIROConversionSummaryEvent>(*this);
}
