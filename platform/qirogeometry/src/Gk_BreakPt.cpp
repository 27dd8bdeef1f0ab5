/*
 * Pairs a break value with its multiplicity, neither of them checked.
 */
#include "qirogeometry/Gk_BreakPt.h"

Gk_BreakPt::Gk_BreakPt(double value, int multiplicity)
    : value_(value), multiplicity_(multiplicity) {}
