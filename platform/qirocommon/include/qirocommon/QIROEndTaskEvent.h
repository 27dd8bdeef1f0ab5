#pragma once
// Closes a long operation: the step's result, an end name (as a rule the task name + "End"), the
// task name of the matching start event and the finished flag.
#include <memory>

#include "qirobase/QIROString.h"
#include "qirobase/VELIResult.h"
#include "qirocommon/VELCEvent.h"
#include "qirocommon/qirocommon_export.h"

class QIROCOMMON_EXPORT QIROEndTaskEvent : public VELCEvent {
public:
  QIROEndTaskEvent(const VELIResult& result, const QIROString& endName, const QIROString& taskName,
                   int level, bool finished);

  // Makes the event and fires it on the bus.
  static void Fire(const VELIResult& result, const QIROString& endName, const QIROString& taskName,
                   int level, bool finished);

  VELIResult GetResult() const { return result_; }
  const QIROString& GetEndName() const { return endName_; }
  const QIROString& GetTaskName() const { return taskName_; }
  bool IsFinished() const { return finished_; }

  const char* GetTypeName() const override;
  std::unique_ptr<VELCEvent> Clone() const override;

private:
  VELIResult result_;
  QIROString endName_;
  QIROString taskName_;
  bool finished_;
};
