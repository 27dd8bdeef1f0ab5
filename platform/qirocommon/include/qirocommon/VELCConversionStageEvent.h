#pragma once
// A stage of a conversion: its name, the number of items it handles, its share of the whole
// conversion (weight) and the firer's flag. A stage is fired when it opens, then marked finished
// and fired again when it closes.
#include <memory>

#include "qirobase/QIROString.h"
#include "qirocommon/VELCEvent.h"
#include "qirocommon/qirocommon_export.h"

class QIROCOMMON_EXPORT VELCConversionStageEvent : public VELCEvent {
public:
  VELCConversionStageEvent(const QIROString& name, int count, double weight, bool flag);

  void SetFinished() { finished_ = true; }
  // Fires this event, in its present state, on the bus.
  void Fire() const;

  const QIROString& GetName() const { return name_; }
  int GetCount() const { return count_; }
  double GetWeight() const { return weight_; }
  bool GetFlag() const { return flag_; }
  bool IsFinished() const { return finished_; }

  const char* GetTypeName() const override;
  std::unique_ptr<VELCEvent> Clone() const override;

private:
  QIROString name_;
  int count_;
  double weight_;
  bool flag_;
  bool finished_ = false;
};
