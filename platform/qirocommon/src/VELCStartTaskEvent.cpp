/*
 * Announces a task's start to the bus's subscribers at a level the firer chooses.
 */
#include "qirocommon/VELCStartTaskEvent.h"

#include "qirocommon/VELCEventBus.h"

// Both names are stored as given: the start name is not built from the task name, so the firer
// must supply each.
VELCStartTaskEvent::VELCStartTaskEvent(const QIROString& startName, const QIROString& taskName,
                                       int level)
    : VELCEvent(level), startName_(startName), taskName_(taskName) {}

void VELCStartTaskEvent::Fire(const QIROString& startName, const QIROString& taskName, int level) {
  VELCEventBus::Fire(VELCStartTaskEvent(startName, taskName, level));
}

const char* VELCStartTaskEvent::GetTypeName() const { return "VELCStartTaskEvent"; }

std::unique_ptr<VELCEvent> VELCStartTaskEvent::Clone() const {
  return std::make_unique<VELCStartTaskEvent>(*this);
}
