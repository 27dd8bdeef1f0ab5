#pragma once
// The end of a nested translation, with its result and the finished flag.
#include <memory>

#include "qirobase/VELIResult.h"
#include "qirocommon/VELCEvent.h"
#include "qirocommon/qirocommon_export.h"

class QIROCOMMON_EXPORT QIROEndTranslationTaskEvent : public VELCEvent {
public:
  QIROEndTranslationTaskEvent(const VELIResult& result, bool finished);

  // Makes the event and fires it on the bus.
  static void Fire(const VELIResult& result, bool finished);

  VELIResult GetResult() const { return result_; }
  bool IsFinished() const { return finished_; }

  const char* GetTypeName() const override;
  std::unique_ptr<VELCEvent> Clone() const override;

private:
  VELIResult result_;
  bool finished_;
};
