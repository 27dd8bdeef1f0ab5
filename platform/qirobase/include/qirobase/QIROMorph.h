#pragma once
// Base of the framework's transforms: the uniform scale that follows the linear part.
#include "qirobase/qirobase_export.h"

class QIROBASE_EXPORT QIROMorph {
public:
  double scaleFactor() const { return scale_; }

protected:
  QIROMorph() = default;
  explicit QIROMorph(double scale) : scale_(scale) {}

private:
  double scale_ = 1.0;
};
