#pragma once
// Announces the start of a long operation: a start name (as a rule the task name + "Start") and the
// task name that the matching end event repeats.
#include <memory>

#include "qirobase/QIROString.h"
#include "qirocommon/VELCEvent.h"
#include "qirocommon/qirocommon_export.h"

class QIROCOMMON_EXPORT VELCStartTaskEvent : public VELCEvent {
public:
  VELCStartTaskEvent(const QIROString& startName, const QIROString& taskName, int level);

  // Makes the event and fires it on the bus.
  static void Fire(const QIROString& startName, const QIROString& taskName, int level);

  const QIROString& GetStartName() const { return startName_; }
  const QIROString& GetTaskName() const { return taskName_; }

  const char* GetTypeName() const override;
  std::unique_ptr<VELCEvent> Clone() const override;

private:
  QIROString startName_;
  QIROString taskName_;
};
