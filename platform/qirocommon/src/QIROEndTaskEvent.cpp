/*
 * Announces the end of a task, with its result, on the event bus.
 */
#include "qirocommon/QIROEndTaskEvent.h"

#include "qirocommon/VELCEventBus.h"

// The level comes from the firer rather than kDefaultLevel. The finished flag is carried beside
// the result and neither is derived from the other, so subscribers must read both.
QIROEndTaskEvent::QIROEndTaskEvent(const VELIResult& result, const QIROString& endName,
                                   const QIROString& taskName, int level, bool finished)
    : VELCEvent(level), result_(result), endName_(endName), taskName_(taskName),
      finished_(finished) {}

void QIROEndTaskEvent::Fire(const VELIResult& result, const QIROString& endName,
                            const QIROString& taskName, int level, bool finished) {
  VELCEventBus::Fire(QIROEndTaskEvent(result, endName, taskName, level, finished));
}

const char* QIROEndTaskEvent::GetTypeName() const { return "QIROEndTaskEvent"; }

std::unique_ptr<VELCEvent> QIROEndTaskEvent::Clone() const {
  return std::make_unique<QIROEndTaskEvent>(*this);
}
