/*
 * Holds a unit as its length in millimetres, so converting is one division: inch to millimetre
 * gives 25.4 / 1 = 25.4.
 */
#include "qirobase/Gk_Unit.h"

Gk_Unit::Gk_Unit(QIROUnit unit) {
  const double metres = QIROUnitLengthInMetres(unit);
  // A unit missing from the length table reports 0.0 and leaves the member's default, which keeps
  // a zero divisor out of mapTo.
  if (metres > 0.0) millimetres_ = metres * 1000.0;
}

double Gk_Unit::mapTo(const Gk_Unit& other) const { return millimetres_ / other.millimetres_; }

Gk_Unit GetGkUnitFromQIROUnit(QIROUnit unit) { return Gk_Unit(unit); }
