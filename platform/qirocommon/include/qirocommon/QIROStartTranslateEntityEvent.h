#pragma once
// Progress within a stage: the kind of entity being translated (such as "Body" or "TrimFace"), the
// representation type ("BRep", "Assembly") and the entity's running number.
#include <memory>

#include "qirobase/QIROString.h"
#include "qirocommon/VELCEvent.h"
#include "qirocommon/qirocommon_export.h"

class QIROCOMMON_EXPORT QIROStartTranslateEntityEvent : public VELCEvent {
public:
  QIROStartTranslateEntityEvent(const QIROString& entityName, const QIROString& representationType,
                                int number);

  // Makes the event and fires it on the bus.
  static void Fire(const QIROString& entityName, const QIROString& representationType, int number);

  const QIROString& GetEntityName() const { return entityName_; }
  const QIROString& GetRepresentationType() const { return representationType_; }
  int GetNumber() const { return number_; }

  const char* GetTypeName() const override;
  std::unique_ptr<VELCEvent> Clone() const override;

private:
  QIROString entityName_;
  QIROString representationType_;
  int number_;
};
