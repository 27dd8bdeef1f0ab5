#pragma once
// A warning for the user, as a text.
#include <memory>

#include "qirobase/QIROString.h"
#include "qirocommon/VELCEvent.h"
#include "qirocommon/qirocommon_export.h"

class QIROCOMMON_EXPORT QIROWarningEvent : public VELCEvent {
public:
  explicit QIROWarningEvent(const QIROString& text);

  // Makes the event and fires it on the bus.
  static void Fire(const QIROString& text);

  const QIROString& GetText() const { return text_; }

  const char* GetTypeName() const override;
  std::unique_ptr<VELCEvent> Clone() const override;

private:
  QIROString text_;
};
