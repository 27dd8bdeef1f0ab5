/*
 * Reports the result of translating one source entity into any number of targets. Both
 * constructors fill the same target list, so listeners treat one target and several alike. The
 * Fire overloads build a temporary event and pass it to VELCEventBus.
 */
#include "qiroovrel/QIROEndTranslateEntityEvent.h"

#include "qirocommon/VELCEventBus.h"

QIROEndTranslateEntityEvent::QIROEndTranslateEntityEvent(const VELIResult& result,
                                                         const QIROIdentifier& source,
                                                         const QIROIdentifier& target)
    : VELCEvent(kDefaultLevel), result_(result), source_(source) {
  // The target is not checked, so this form gives a list of one entry even for an empty
  // identifier.
  targets_.append(target);
}

QIROEndTranslateEntityEvent::QIROEndTranslateEntityEvent(const VELIResult& result,
                                                         const QIROIdentifier& source,
                                                         const QIROIdentifiers& targets)
    : VELCEvent(kDefaultLevel), result_(result), source_(source), targets_(targets) {}

void QIROEndTranslateEntityEvent::Fire(const VELIResult& result, const QIROIdentifier& source,
                                       const QIROIdentifier& target) {
  VELCEventBus::Fire(QIROEndTranslateEntityEvent(result, source, target));
}

void QIROEndTranslateEntityEvent::Fire(const VELIResult& result, const QIROIdentifier& source,
                                       const QIROIdentifiers& targets) {
  VELCEventBus::Fire(QIROEndTranslateEntityEvent(result, source, targets));
}

QIROIdentifier QIROEndTranslateEntityEvent::GetTarget() const {
  // Gives just the first of several targets. The test keeps an empty list from being indexed and
  // yields a default identifier instead.
  return targets_.isEmpty() ? QIROIdentifier() : targets_[0];
}

const char* QIROEndTranslateEntityEvent::GetTypeName() const {
  return "QIROEndTranslateEntityEvent";
}

// The copy includes the whole target list and the result, and the caller owns it.
std::unique_ptr<VELCEvent> QIROEndTranslateEntityEvent::Clone() const {
  return std::make_unique<QIROEndTranslateEntityEvent>(*this);
}
