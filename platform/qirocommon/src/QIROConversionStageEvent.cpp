/*
 * Gives a conversion stage its own type name and copy; the base's Fire passes the object by
 * reference, so subscribers see this derived type.
 */
#include "qirocommon/QIROConversionStageEvent.h"

QIROConversionStageEvent::QIROConversionStageEvent(const QIROString& name, int count,
                                                   double weight, bool flag)
    : VELCConversionStageEvent(name, count, weight, flag) {}

const char* QIROConversionStageEvent::GetTypeName() const { return "QIROConversionStageEvent"; }

std::unique_ptr<VELCEvent> QIROConversionStageEvent::Clone() const {
  return std::make_unique<QIROConversionStageEvent>(*this);
}
