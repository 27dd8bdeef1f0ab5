#pragma once
// Reads of possibly absent option objects.
#include "qirobase/qirobase_export.h"

class QIROOption;

// A null option, an option without a value and a value of another kind all read as not set:
// false, 0 or 0.0. Callers that must tell "absent" from "false" test the pointer themselves.
// An integer value also reads as a double.
class QIROBASE_EXPORT QIROOptionUtils {
public:
  static bool GetBoolValue(const QIROOption* option);
  static int GetIntValue(const QIROOption* option);
  static double GetDoubleValue(const QIROOption* option);
};
