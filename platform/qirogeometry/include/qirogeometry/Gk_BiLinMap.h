#pragma once
// A parameter map of the plane made of two one-dimensional parts: the first part gives the new u,
// the second the new v. Each part reads u or v; a crossed map takes its new u from v and its new
// v from u. A plain value.
#include "qirogeometry/Gk_LinMap.h"
#include "qirogeometry/Gk_LinMapExt.h"
#include "qirogeometry/qirogeometry_export.h"

class QIROPoint2D;
class QIROWeightPoint2D;

class QIROGEOMETRY_EXPORT Gk_BiLinMap {
public:
  // The identity map.
  Gk_BiLinMap();
  // The first part's flag decides whether the map is crossed; the second part reads the other
  // parameter whatever its own flag says, so that every map is a one-to-one pairing of u and v.
  Gk_BiLinMap(const Gk_LinMapExt& first, const Gk_LinMapExt& second);
  // Six numbers in the order a source exporter hands them: for each part, a selector, a scale and
  // an offset. A selector of exactly 0 on the first part makes the map crossed; the second part's
  // selector follows the first and is not read. (1, 1, 0, 1, 1, 0) is the identity.
  Gk_BiLinMap(double d1, double d2, double d3, double d4, double d5, double d6);

  const Gk_LinMapExt& first() const { return first_; }
  const Gk_LinMapExt& second() const { return second_; }

  bool isCross() const { return !first_.readsU(); }
  // The part that reads u (the second part of a crossed map) and the part that reads v.
  const Gk_LinMap& getUMap() const;
  const Gk_LinMap& getVMap() const;
  // True when the map keeps the orientation of the (u, v) frame: the two scales have the same sign
  // on a straight map and opposite signs on a crossed one. A zero scale gives false.
  bool isForward() const;

  // Maps (u, v) in place.
  void apply(double& u, double& v) const;
  void apply(QIROPoint2D& point) const;
  // Maps the Cartesian control point and keeps its weight.
  void apply(QIROWeightPoint2D& point) const;

  // Replaces this map by its composition with other. With thisFirst false the result applies
  // other first and then this map; with true, this map first.
  Gk_BiLinMap& compose(const Gk_BiLinMap& other, bool thisFirst);

  // The map that undoes this one (each part's linear map inverted, the pairing of u and v
  // reversed). A part whose map cannot be inverted stays irregular in the result.
  Gk_BiLinMap inverse() const;

private:
  Gk_LinMapExt first_;
  Gk_LinMapExt second_{false};
};
