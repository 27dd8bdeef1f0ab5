#pragma once
// The end of processing one entity, such as its replacement by another, with the result and the
// firer's two flags (the replacement notices pass true and false).
#include <memory>

#include "qirobase/VELIResult.h"
#include "qirocommon/VELCEvent.h"
#include "qirocommon/qirocommon_export.h"

class QIROCOMMON_EXPORT QIROEndProcessEntityEvent : public VELCEvent {
public:
  QIROEndProcessEntityEvent(const VELIResult& result, bool firstFlag, bool secondFlag);

  // Makes the event and fires it on the bus.
  static void Fire(const VELIResult& result, bool firstFlag, bool secondFlag);

  VELIResult GetResult() const { return result_; }
  bool GetFirstFlag() const { return firstFlag_; }
  bool GetSecondFlag() const { return secondFlag_; }

  const char* GetTypeName() const override;
  std::unique_ptr<VELCEvent> Clone() const override;

private:
  VELIResult result_;
  bool firstFlag_;
  bool secondFlag_;
};
