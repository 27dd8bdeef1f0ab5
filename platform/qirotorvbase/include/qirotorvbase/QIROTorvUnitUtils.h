#pragma once
// Unit factors of the kernel-base library.
#include "qirobase/VELIResult.h"
#include "qirotorvbase/qirotorvbase_export.h"

// The scale factor of a sending system's unit (millimetres per unit of the file that was read)
// against the kernel's save-file units (millimetres per model unit; the millimetre when they are
// unknown): how many model units one unit of the file is. 0 with factor; 0x1000001, with factor
// untouched, for a unit that is not a finite positive number.
QIROTORVBASE_EXPORT VELIResult GetUnitScaleFactor(double sendingUnit, double& factor);
