/*
 * Reads an option as a plain bool, int or double, falling back to false or zero when it is null,
 * unset or of an unsuitable type. A caller therefore cannot tell a fallback from a stored zero.
 */
#include "qirobase/QIROOptionUtils.h"

#include "qirobase/QIROOption.h"
#include "qirobase/QIROValue.h"

namespace {
template <class T>
T readOrDefault(const QIROOption* option, T fallback) {
  if (!option) return fallback;
  QIROValue value;
  if (option->GetValue(value) != QIROResult::Ok) return fallback;
  T read = fallback;
  // Conversion follows QIROValue: an integer 3 reads as 3.0 for double, but a double 3.0 read as
  // int gives the fallback.
  return value.GetValue(read) == QIROResult::Ok ? read : fallback;
}
}  // namespace

bool QIROOptionUtils::GetBoolValue(const QIROOption* option) {
  return readOrDefault<bool>(option, false);
}

int QIROOptionUtils::GetIntValue(const QIROOption* option) {
  return readOrDefault<int>(option, 0);
}

double QIROOptionUtils::GetDoubleValue(const QIROOption* option) {
  return readOrDefault<double>(option, 0.0);
}
