/*
 * Gives the surface kind's number and a heap copy of it.
 */
#include "veltorv/exact_spl_sur.h"

int exact_spl_sur::id() { return 1; }

spl_sur* exact_spl_sur::copy() const { return new exact_spl_sur(*this); }
