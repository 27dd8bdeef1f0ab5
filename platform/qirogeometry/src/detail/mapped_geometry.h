#pragma once
// What the framework geometry objects share that show a base curve or surface through a parameter
// map (QIROCurve3D, QIROCurve2D, Gk_Surface3), and the mapping of a knot partition that they and
// the B-spline definitions use.
#include "qirogeometry/Gk_LinMap.h"
#include "qirogeometry/Gk_Partition.h"

namespace qirogeometry::detail {

// The partition in the mapped parameter; a reversing map turns the knot vector round.
Gk_Partition mapPartition(const Gk_Partition& partition, const Gk_LinMap& map);

// A range (domain or span) taken through map.
template <class Range, class Map>
Range mapped(Range range, const Map& map) {
  range.apply(map);
  return range;
}

// Derivative k with respect to s = a * t + b is derivative k with respect to t times a^-k.
template <class Derivatives>
void rescaleDerivatives(Derivatives* derivs, double scale) {
  if (derivs == nullptr) return;
  double factor = 1.0;
  for (int k = 1; k < derivs->size(); ++k) {
    factor /= scale;
    (*derivs)[k] = (*derivs)[k] * factor;
  }
}

// A clone of the base, or the base itself when it cannot be cloned.
template <class BaseHandle>
BaseHandle cloneOrShare(const BaseHandle& base) {
  BaseHandle copy = base->clone();
  if (!copy.IsValid()) copy = base;
  return copy;
}

// Composes map into the callback's (map first, then the callback's) and lets the base hand the
// callback its definition. A null callback does nothing.
template <class Map, class BaseHandle, class Callback>
void traverseThroughMap(const Map& map, const BaseHandle& base, Callback* callback) {
  if (callback == nullptr) return;
  Map composed = callback->getMap();
  composed.compose(map, false);
  callback->setMap(composed);
  base->traverse(callback);
}

}  // namespace qirogeometry::detail
