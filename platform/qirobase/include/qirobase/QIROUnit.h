#pragma once
// The framework's length units.
#include "qirobase/VELIResult.h"
#include "qirobase/qirobase_export.h"

// QIROUnitNone: no unit known. QIROUnitModel: the file's own model unit, taken as it stands.
enum QIROUnit : int {
  QIROUnitNone = 0,
  QIROUnitMillimetre = 1,
  QIROUnitCentimetre = 2,
  QIROUnitMetre = 3,
  QIROUnitModel = 4,
  QIROUnitInch = 5,
  QIROUnitFoot = 6,
  QIROUnitMicrometre = 7,
  QIROUnitKilometre = 8,
  QIROUnitYard = 9,
  QIROUnitMile = 10,
};

// The framework unit whose length is `metres` (within a relative 1e-9): 0 with `unit` set, or
// 0x1000002 with `unit` untouched when no unit has that length (also for NaN and non-positive
// lengths).
QIROBASE_EXPORT VELIResult GetQIROUnit(double metres, QIROUnit& unit);

// The length of one `unit` in metres; 0.0 for QIROUnitNone, QIROUnitModel and unknown codes.
QIROBASE_EXPORT double QIROUnitLengthInMetres(QIROUnit unit);
