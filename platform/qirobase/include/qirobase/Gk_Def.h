#pragma once
// Framework-wide fuzz values: the tolerances below which two framework numbers count as equal.
#include "qirobase/qirobase_export.h"

struct QIROBASE_EXPORT Gk_Def {
  static const double FuzzReal;  // plain reals
  static const double FuzzKnot;  // knot values and parameters
  static const double FuzzPos;   // positions, in model units
  static const double FuzzSnap;  // snapping of points onto geometry
  static const double QIROPI;
};

QIROBASE_EXPORT extern const double QIROResabs;  // the framework's positional resolution
QIROBASE_EXPORT extern const double QIROPI;
