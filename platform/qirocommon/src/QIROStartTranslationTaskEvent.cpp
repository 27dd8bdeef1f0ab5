/*
 * Announces a nested translation to the bus's subscribers, lending them the firer's output stream
 * for the length of the call.
 */
#include "qirocommon/QIROStartTranslationTaskEvent.h"

#include "qirocommon/VELCEventBus.h"

// Only the stream's pointer is stored, and null is accepted here, so a subscriber must test it
// before writing.
QIROStartTranslationTaskEvent::QIROStartTranslationTaskEvent(
    const QIROString& sourceName, const QIROString& targetName, bool flag, std::ostream* output,
    const QIROString& sourcePath, const QIROString& targetPath)
    : VELCEvent(kDefaultLevel), sourceName_(sourceName), targetName_(targetName), flag_(flag),
      output_(output), sourcePath_(sourcePath), targetPath_(targetPath) {}

void QIROStartTranslationTaskEvent::Fire(const QIROString& sourceName,
                                         const QIROString& targetName, bool flag,
                                         std::ostream* output, const QIROString& sourcePath,
                                         const QIROString& targetPath) {
  VELCEventBus::Fire(
      QIROStartTranslationTaskEvent(sourceName, targetName, flag, output, sourcePath, targetPath));
}

const char* QIROStartTranslationTaskEvent::GetTypeName() const {
  return "QIROStartTranslationTaskEvent";
}

// The copy shares the same stream pointer; a subscriber that keeps it must not use the stream once
// its owner has destroyed it.
std::unique_ptr<VELCEvent> QIROStartTranslationTaskEvent::Clone() const {
  return std::make_unique<QIROStartTranslationTaskEvent>(*this);
}
