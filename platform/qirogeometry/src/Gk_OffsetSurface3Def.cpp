/*
 * Keeps the reference surface and the offset distance as given.
 */
#include "qirogeometry/Gk_OffsetSurface3Def.h"

Gk_OffsetSurface3Def::Gk_OffsetSurface3Def(const Gk_Surface3Handle& reference, double distance)
    : reference_(reference), distance_(distance) {}
