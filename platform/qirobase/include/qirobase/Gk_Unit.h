#pragma once
// A length unit as a factor, for converting lengths between two documents' units.
#include "qirobase/QIROUnit.h"
#include "qirobase/qirobase_export.h"

class QIROBASE_EXPORT Gk_Unit {
public:
  Gk_Unit() = default;  // the millimetre
  // A unit without a length (QIROUnitNone, QIROUnitModel, an unknown code) is taken as the
  // millimetre, the framework's default length unit.
  explicit Gk_Unit(QIROUnit unit);

  // Millimetres per unit; the form the kernel keeps its save-file units in.
  double factor() const { return millimetres_; }
  // The number of `other` units in one of this unit: inch.mapTo(millimetre) is 25.4.
  double mapTo(const Gk_Unit& other) const;

private:
  double millimetres_ = 1.0;
};

QIROBASE_EXPORT Gk_Unit GetGkUnitFromQIROUnit(QIROUnit unit);
