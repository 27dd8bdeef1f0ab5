/*
 * Compares doubles within an absolute, inclusive tolerance; a NaN operand yields false.
 */
#include "qirobase/Gk_Func.h"

#include <cmath>

bool Gk_Func::equal(double a, double b, double tolerance) { return std::fabs(a - b) <= tolerance; }

bool Gk_Func::lesseq(double a, double b, double tolerance) { return a <= b + tolerance; }
