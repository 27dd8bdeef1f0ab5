#pragma once
// The framework's process-wide read unit: the length unit of the file being read.
#include "qirobase/QIROUnit.h"
#include "qirobase/qirobase_export.h"

class QIROBASE_EXPORT QIROUnitValue {
public:
  // Any code is stored as given; QIROUnitNone at load.
  static void SetReadUnit(QIROUnit unit);
  static QIROUnit GetReadUnit();
};
