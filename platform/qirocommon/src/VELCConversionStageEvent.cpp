/*
 * Holds a stage's state and fires the same object at its opening and at its close.
 */
#include "qirocommon/VELCConversionStageEvent.h"

#include "qirocommon/VELCEventBus.h"

VELCConversionStageEvent::VELCConversionStageEvent(const QIROString& name, int count,
                                                   double weight, bool flag)
    : VELCEvent(kDefaultLevel), name_(name), count_(count), weight_(weight), flag_(flag) {}

void VELCConversionStageEvent::Fire() const { VELCEventBus::Fire(*this); }

const char* VELCConversionStageEvent::GetTypeName() const { return "VELCConversionStageEvent"; }

// The copy freezes the present state: one taken at the opening stays unfinished after SetFinished
// is called on the original.
std::unique_ptr<VELCEvent> VELCConversionStageEvent::Clone() const {
  return std::make_unique<VELCConversionStageEvent>(*this);
}
