#pragma once
// The conversion stage that the translators open and close (see VELCConversionStageEvent).
#include <memory>

#include "qirobase/QIROString.h"
#include "qirocommon/VELCConversionStageEvent.h"
#include "qirocommon/qirocommon_export.h"

class QIROCOMMON_EXPORT QIROConversionStageEvent : public VELCConversionStageEvent {
public:
  QIROConversionStageEvent(const QIROString& name, int count, double weight, bool flag);

  const char* GetTypeName() const override;
  std::unique_ptr<VELCEvent> Clone() const override;
};
