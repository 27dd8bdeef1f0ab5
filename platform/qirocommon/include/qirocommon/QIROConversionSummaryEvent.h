#pragma once
// The outcome of a conversion's validation: how many entities were checked, how many passed, and
// the system that checked them (such as "XTorv").
#include <memory>

#include "qirobase/QIROString.h"
#include "qirocommon/VELCEvent.h"
#include "qirocommon/qirocommon_export.h"

class QIROCOMMON_EXPORT QIROConversionSummaryEvent : public VELCEvent {
public:
  QIROConversionSummaryEvent(int total, int good, const QIROString& system);

  // Makes the event and fires it on the bus.
  static void Fire(int total, int good, const QIROString& system);

  int GetTotal() const { return total_; }
  int GetGood() const { return good_; }
  const QIROString& GetSystem() const { return system_; }

  const char* GetTypeName() const override;
  std::unique_ptr<VELCEvent> Clone() const override;

private:
  int total_;
  int good_;
  QIROString system_;
};
