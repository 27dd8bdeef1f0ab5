/*
 * Pairs a linear map with the choice of input it reads.
 */
#include "qirogeometry/Gk_LinMapExt.h"

Gk_LinMapExt::Gk_LinMapExt(bool readsU) : readsU_(readsU) {}

Gk_LinMapExt::Gk_LinMapExt(const Gk_LinMap& map, bool readsU) : map_(map), readsU_(readsU) {}
