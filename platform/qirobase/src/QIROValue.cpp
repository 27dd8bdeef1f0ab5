/*
 * Implements a value tagged as boolean, integer, double or text. Each constructor sets the tag and
 * its matching field, and the getters check the tag before reading. On a mismatch they return
 * Failure and leave the output untouched.
 */
#include "qirobase/QIROValue.h"

QIROValue::QIROValue(bool value) : type_(QIROValueTypeBoolean), bool_(value) {}

QIROValue::QIROValue(int value) : type_(QIROValueTypeInteger), int_(value) {}

QIROValue::QIROValue(double value) : type_(QIROValueTypeDouble), double_(value) {}

// Keeps a character pointer from converting to bool and creating a boolean value.
QIROValue::QIROValue(const char* text) : type_(QIROValueTypeText), text_(text) {}

QIROValue::QIROValue(const QIROString& text) : type_(QIROValueTypeText), text_(text) {}

VELIResult QIROValue::GetValue(bool& value) const {
  if (type_ != QIROValueTypeBoolean) return QIROResult::Failure;
  value = bool_;
  return QIROResult::Ok;
}

VELIResult QIROValue::GetValue(int& value) const {
  if (type_ != QIROValueTypeInteger) return QIROResult::Failure;
  value = int_;
  return QIROResult::Ok;
}

VELIResult QIROValue::GetValue(double& value) const {
  if (type_ == QIROValueTypeDouble) {
    value = double_;
  } else if (type_ == QIROValueTypeInteger) {
    value = int_;
  } else {
    return QIROResult::Failure;
  }
  return QIROResult::Ok;
}

VELIResult QIROValue::GetValue(QIROString& value) const {
  if (type_ != QIROValueTypeText) return QIROResult::Failure;
  value = text_;
  return QIROResult::Ok;
}

bool QIROValue::operator==(const QIROValue& other) const {
  // Types must match first, so integer 1 and double 1.0 are unequal even though both read as 1.0.
  if (type_ != other.type_) return false;
  switch (type_) {
    case QIROValueTypeBoolean: return bool_ == other.bool_;
    case QIROValueTypeInteger: return int_ == other.int_;
    // Exact comparison without tolerance; a NaN value is not even equal to itself.
    case QIROValueTypeDouble: return double_ == other.double_;
    case QIROValueTypeText: return text_ == other.text_;
    case QIROValueTypeNone: return true;
  }
  return false;
}
