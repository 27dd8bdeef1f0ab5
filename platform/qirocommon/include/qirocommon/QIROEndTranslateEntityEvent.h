#pragma once
// The end of one entity's translation, with its result.
#include <memory>

#include "qirobase/VELIResult.h"
#include "qirocommon/VELCEvent.h"
#include "qirocommon/qirocommon_export.h"

class QIROCOMMON_EXPORT QIROEndTranslateEntityEvent : public VELCEvent {
public:
  explicit QIROEndTranslateEntityEvent(const VELIResult& result);

  // Makes the event and fires it on the bus.
  static void Fire(const VELIResult& result);

  VELIResult GetResult() const { return result_; }

  const char* GetTypeName() const override;
  std::unique_ptr<VELCEvent> Clone() const override;

private:
  VELIResult result_;
};
