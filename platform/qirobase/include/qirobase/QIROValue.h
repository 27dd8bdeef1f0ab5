#pragma once
// A framework value of one of four kinds, as options carry them.
#include "qirobase/QIROString.h"
#include "qirobase/VELIResult.h"
#include "qirobase/qirobase_export.h"

// Kinds of a value; the framework's boolean kind is 3.
enum QIROValueType : int {
  QIROValueTypeNone = 0,
  QIROValueTypeInteger = 1,
  QIROValueTypeDouble = 2,
  QIROValueTypeBoolean = 3,
  QIROValueTypeText = 4,
};

class QIROBASE_EXPORT QIROValue {
public:
  QIROValue() = default;  // no value (QIROValueTypeNone)
  QIROValue(bool value);  // NOLINT: values convert from their content
  QIROValue(int value);  // NOLINT
  QIROValue(double value);  // NOLINT
  QIROValue(const char* text);  // NOLINT
  QIROValue(const QIROString& text);  // NOLINT

  QIROValueType GetValueType() const { return type_; }

  // Each read answers 0 and writes `value` when the value is of that kind; otherwise 0x1000001
  // and `value` is untouched. An integer also reads as a double; no other kind converts.
  VELIResult GetValue(bool& value) const;
  VELIResult GetValue(int& value) const;
  VELIResult GetValue(double& value) const;
  VELIResult GetValue(QIROString& value) const;

  // Same kind and same content.
  bool operator==(const QIROValue& other) const;
  bool operator!=(const QIROValue& other) const { return !(*this == other); }

private:
  QIROValueType type_ = QIROValueTypeNone;
  bool bool_ = false;
  int int_ = 0;
  double double_ = 0.0;
  QIROString text_;
};
