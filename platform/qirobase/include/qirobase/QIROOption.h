#pragma once
// A named framework option with its value.
#include "qirobase/QIROString.h"
#include "qirobase/QIROValue.h"
#include "qirobase/VELIResult.h"
#include "qirobase/qirobase_export.h"

class QIROBASE_EXPORT QIROOption {
public:
  QIROOption() = default;  // no name, no value
  QIROOption(const QIROString& name, const QIROValue& value);

  // 0 with the name; 0x1000001 for an option without a name.
  VELIResult GetName(QIROString& name) const;
  // 0 with the value; 0x1000001 when the option holds no value.
  VELIResult GetValue(QIROValue& value) const;
  // 0 with the value when it is a boolean; otherwise 0x1000001 and `value` untouched.
  VELIResult GetValue(bool& value) const;
  QIROValueType GetValueType() const { return value_.GetValueType(); }

  // The value and its kind are replaced; always 0.
  VELIResult SetValue(const QIROValue& value);
  VELIResult SetValue(bool value);
  // Separate overloads so that a number or a text never turns into a boolean on the way.
  VELIResult SetValue(int value);
  VELIResult SetValue(double value);
  VELIResult SetValue(const char* text);

private:
  QIROString name_;
  QIROValue value_;
};
