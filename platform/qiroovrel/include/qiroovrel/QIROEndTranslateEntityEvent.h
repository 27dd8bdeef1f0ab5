#pragma once
// The end of one entity's translation: its result, the identifier of the source entity, and the
// identifiers of what was made from it (one entity, or a list such as the sheets made from one
// source body; the list may be empty).
#include <memory>

#include "qirobase/VELIResult.h"
#include "qirocommon/VELCEvent.h"
#include "qiroovrel/QIROIdentifier.h"
#include "qiroovrel/QIROIdentifiers.h"
#include "qiroovrel/qiroovrel_export.h"

class QIROOVREL_EXPORT QIROEndTranslateEntityEvent : public VELCEvent {
public:
  QIROEndTranslateEntityEvent(const VELIResult& result, const QIROIdentifier& source,
                              const QIROIdentifier& target);
  QIROEndTranslateEntityEvent(const VELIResult& result, const QIROIdentifier& source,
                              const QIROIdentifiers& targets);

  // Make the event and fire it on the bus.
  static void Fire(const VELIResult& result, const QIROIdentifier& source,
                   const QIROIdentifier& target);
  static void Fire(const VELIResult& result, const QIROIdentifier& source,
                   const QIROIdentifiers& targets);

  VELIResult GetResult() const { return result_; }
  const QIROIdentifier& GetSource() const { return source_; }
  // The first target, or the invalid identifier for an empty list.
  QIROIdentifier GetTarget() const;
  // Every target, in order; an event made with one target holds that one (valid or not).
  const QIROIdentifiers& GetTargets() const { return targets_; }

  const char* GetTypeName() const override;
  std::unique_ptr<VELCEvent> Clone() const override;

private:
  VELIResult result_;
  QIROIdentifier source_;
  QIROIdentifiers targets_;
};
