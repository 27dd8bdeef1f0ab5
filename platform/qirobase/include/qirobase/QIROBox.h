#pragma once
// Base of the framework's axis-aligned boxes: the tolerance that comes with a box.
#include "qirobase/qirobase_export.h"

class QIROBASE_EXPORT QIROBox {
public:
  double tolerance() const { return tolerance_; }

protected:
  QIROBox() = default;
  // A tolerance is usable when it is finite and not negative.
  static bool IsUsableTolerance(double tolerance);

  double tolerance_ = 0.0;
};
