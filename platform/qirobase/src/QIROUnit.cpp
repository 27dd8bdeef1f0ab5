/*
 * Maps between unit codes and their lengths in metres through one table, searched in both
 * directions. A unit added to the table becomes available to both functions.
 */
#include "qirobase/QIROUnit.h"

#include <cmath>

namespace {
struct UnitLength {
  QIROUnit unit;
  double metres;
};

const UnitLength kLengths[] = {
    {QIROUnitMillimetre, 0.001}, {QIROUnitCentimetre, 0.01}, {QIROUnitMetre, 1.0},
    {QIROUnitInch, 0.0254},      {QIROUnitFoot, 0.3048},     {QIROUnitMicrometre, 1e-6},
    {QIROUnitKilometre, 1000.0}, {QIROUnitYard, 0.9144},     {QIROUnitMile, 1609.344},
};

// Lengths come from products such as 25.4 x 0.001, so an exact comparison would miss.
constexpr double kRelativeMatch = 1e-9;
}  // namespace

VELIResult GetQIROUnit(double metres, QIROUnit& unit) {
  // The negated comparison rejects NaN along with zero and negative lengths; the output unit is
  // not written on failure.
  if (!(metres > 0.0) || !std::isfinite(metres)) return QIROResult::NotFound;
  for (const UnitLength& entry : kLengths) {
    // The margin scales with the entry, so small units are matched as strictly as large ones: an
    // inch allows about 2.54e-11 metres either way.
    if (std::fabs(metres - entry.metres) <= kRelativeMatch * entry.metres) {
      unit = entry.unit;
      return QIROResult::Ok;
    }
  }
  return QIROResult::NotFound;
}

double QIROUnitLengthInMetres(QIROUnit unit) {
  for (const UnitLength& entry : kLengths) {
    if (entry.unit == unit) return entry.metres;
  }
  // Zero marks a unit without a known length, so callers must test for it before dividing.
  return 0.0;
}
