/*
 * Announces an entity by name, representation type and number to the bus's subscribers at the
 * default level.
 */
#include "qirocommon/QIROStartTranslateEntityEvent.h"

#include "qirocommon/VELCEventBus.h"

// The number is stored as given; no counter is kept here, so any numbering is up to the firer.
QIROStartTranslateEntityEvent::QIROStartTranslateEntityEvent(const QIROString& entityName,
                                                             const QIROString& representationType,
                                                             int number)
    : VELCEvent(kDefaultLevel), entityName_(entityName), representationType_(representationType),
      number_(number) {}

void QIROStartTranslateEntityEvent::Fire(const QIROString& entityName,
                                         const QIROString& representationType, int number) {
  VELCEventBus::Fire(QIROStartTranslateEntityEvent(entityName, representationType, number));
}

const char* QIROStartTranslateEntityEvent::GetTypeName() const {
  return "QIROStartTranslateEntityEvent";
}

// The copy holds its own members and stays usable after Fire has destroyed the temporary event.
std::unique_ptr<VELCEvent> QIROStartTranslateEntityEvent::Clone() const {
  return std::make_unique<QIROStartTranslateEntityEvent>(*this);
}
