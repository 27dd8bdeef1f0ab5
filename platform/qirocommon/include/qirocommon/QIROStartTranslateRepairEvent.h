#pragma once
// Progress of a repair stage: the stage name (such as "ToTorvRepair"), the representation type
// ("BRep") and the running number of the body just repaired.
#include <memory>

#include "qirobase/QIROString.h"
#include "qirocommon/VELCEvent.h"
#include "qirocommon/qirocommon_export.h"

class QIROCOMMON_EXPORT QIROStartTranslateRepairEvent : public VELCEvent {
public:
  QIROStartTranslateRepairEvent(const QIROString& stageName, const QIROString& representationType,
                                int number);

  // Makes the event and fires it on the bus.
  static void Fire(const QIROString& stageName, const QIROString& representationType, int number);

  const QIROString& GetStageName() const { return stageName_; }
  const QIROString& GetRepresentationType() const { return representationType_; }
  int GetNumber() const { return number_; }

  const char* GetTypeName() const override;
  std::unique_ptr<VELCEvent> Clone() const override;

private:
  QIROString stageName_;
  QIROString representationType_;
  int number_;
};
