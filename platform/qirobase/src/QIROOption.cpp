/*
 * Pairs a name with a typed value. The getters report failure for an empty name or a value of type
 * none and then leave the caller's variable untouched, while the typed setters all funnel into one
 * assignment.
 */
#include "qirobase/QIROOption.h"

QIROOption::QIROOption(const QIROString& name, const QIROValue& value)
    : name_(name), value_(value) {}

VELIResult QIROOption::GetName(QIROString& name) const {
  if (name_.IsEmpty()) return QIROResult::Failure;
  name = name_;
  return QIROResult::Ok;
}

VELIResult QIROOption::GetValue(QIROValue& value) const {
  if (value_.GetValueType() == QIROValueTypeNone) return QIROResult::Failure;
  value = value_;
  return QIROResult::Ok;
}

// Unlike the general getter, this also fails when the stored value is not a boolean.
VELIResult QIROOption::GetValue(bool& value) const { return value_.GetValue(value); }

VELIResult QIROOption::SetValue(const QIROValue& value) {
  // The type is replaced together with the value, so an integer option can become a text option.
  value_ = value;
  return QIROResult::Ok;
}

VELIResult QIROOption::SetValue(bool value) { return SetValue(QIROValue(value)); }

VELIResult QIROOption::SetValue(int value) { return SetValue(QIROValue(value)); }

VELIResult QIROOption::SetValue(double value) { return SetValue(QIROValue(value)); }

// Without this overload a character pointer would convert to bool and be stored as a boolean.
VELIResult QIROOption::SetValue(const char* text) { return SetValue(QIROValue(text)); }
