#pragma once
// The end of processing one entity, such as its replacement by another: the result, the
// identifier of the entity before and of the entity after, and the firer's two flags (the
// replacement notices pass true and false).
#include <memory>

#include "qirobase/VELIResult.h"
#include "qirocommon/VELCEvent.h"
#include "qiroovrel/QIROIdentifier.h"
#include "qiroovrel/qiroovrel_export.h"

class QIROOVREL_EXPORT QIROEndProcessEntityEvent : public VELCEvent {
public:
  QIROEndProcessEntityEvent(const VELIResult& result, const QIROIdentifier& oldEntity,
                            const QIROIdentifier& newEntity, bool firstFlag, bool secondFlag);

  // Makes the event and fires it on the bus.
  static void Fire(const VELIResult& result, const QIROIdentifier& oldEntity,
                   const QIROIdentifier& newEntity, bool firstFlag, bool secondFlag);

  VELIResult GetResult() const { return result_; }
  const QIROIdentifier& GetOldEntity() const { return oldEntity_; }
  const QIROIdentifier& GetNewEntity() const { return newEntity_; }
  bool GetFirstFlag() const { return firstFlag_; }
  bool GetSecondFlag() const { return secondFlag_; }

  const char* GetTypeName() const override;
  std::unique_ptr<VELCEvent> Clone() const override;

private:
  VELIResult result_;
  QIROIdentifier oldEntity_;
  QIROIdentifier newEntity_;
  bool firstFlag_;
  bool secondFlag_;
};
