#pragma once
// The base of every event fired on the framework's event bus: a level and the name of the most
// derived event type. Subscribers tell events apart with dynamic_cast, or by the type name.
#include <memory>

#include "qirocommon/qirocommon_export.h"

class QIROCOMMON_EXPORT VELCEvent {
public:
  // The level of events whose firer names none.
  static constexpr int kDefaultLevel = 0;

  virtual ~VELCEvent();

  // The class name of the most derived event type, such as "QIROWarningEvent".
  virtual const char* GetTypeName() const = 0;
  // A copy of the event with its most derived type, for subscribers that keep events.
  virtual std::unique_ptr<VELCEvent> Clone() const = 0;

  int GetLevel() const { return level_; }

protected:
  explicit VELCEvent(int level);
  VELCEvent(const VELCEvent&) = default;
  VELCEvent& operator=(const VELCEvent&) = default;

private:
  int level_;
};
