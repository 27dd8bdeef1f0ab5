/*
 * Gives this surface data its type number and heap copies.
 */
#include "veltorv/skin_spl_sur.h"

int skin_spl_sur::id() { return 7; }

spl_sur* skin_spl_sur::copy() const { return new skin_spl_sur(*this); }
