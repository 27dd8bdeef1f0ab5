#include "qirogeometry/Gk_BiLinMap.h"

#include "qirobase/QIROPoint2D.h"
#include "qirobase/QIROWeightPoint2D.h"

namespace {
// The input index (0 = u, 1 = v) that part i of a map reads.
int sourceOf(const Gk_BiLinMap& map, int part) {
  const bool firstReadsU = !map.isCross();
  return (part == 0) == firstReadsU ? 0 : 1;
}

const Gk_LinMap& partMap(const Gk_BiLinMap& map, int part) {
  return part == 0 ? map.first().getUMap() : map.second().getUMap();
}
}  // namespace

Gk_BiLinMap::Gk_BiLinMap() = default;

Gk_BiLinMap::Gk_BiLinMap(const Gk_LinMapExt& first, const Gk_LinMapExt& second)
    : first_(first), second_(second.getUMap(), !first.readsU()) {}

// The second selector only repeats the first one.
Gk_BiLinMap::Gk_BiLinMap(double d1, double d2, double d3, double, double d5, double d6)
    : first_(Gk_LinMap(d2, d3), d1 != 0.0), second_(Gk_LinMap(d5, d6), d1 == 0.0) {}

const Gk_LinMap& Gk_BiLinMap::getUMap() const {
  return isCross() ? second_.getUMap() : first_.getUMap();
}

const Gk_LinMap& Gk_BiLinMap::getVMap() const {
  return isCross() ? first_.getUMap() : second_.getUMap();
}

bool Gk_BiLinMap::isForward() const {
  const double product = first_.getUMap().scale() * second_.getUMap().scale();
  return isCross() ? product < 0.0 : product > 0.0;
}

void Gk_BiLinMap::apply(double& u, double& v) const {
  const double in[2] = {u, v};
  const double newU = first_.getUMap().apply(in[sourceOf(*this, 0)]);
  const double newV = second_.getUMap().apply(in[sourceOf(*this, 1)]);
  u = newU;
  v = newV;
}

void Gk_BiLinMap::apply(QIROPoint2D& point) const { apply(point[0], point[1]); }

void Gk_BiLinMap::apply(QIROWeightPoint2D& point) const {
  QIROPoint2D coords = point.GetCoords();
  apply(coords);
  point = QIROWeightPoint2D(coords, point.GetWeight(), true);
}

Gk_BiLinMap& Gk_BiLinMap::compose(const Gk_BiLinMap& other, bool thisFirst) {
  const Gk_BiLinMap inner = thisFirst ? *this : other;
  const Gk_BiLinMap outer = thisFirst ? other : *this;
  // Part i of the result: outer part i applied to the inner part that produces what it reads.
  Gk_LinMap maps[2];
  int sources[2];
  for (int part = 0; part < 2; ++part) {
    const int innerPart = sourceOf(outer, part);
    maps[part] = partMap(outer, part);
    maps[part].compose(partMap(inner, innerPart), false);
    sources[part] = sourceOf(inner, innerPart);
  }
  first_ = Gk_LinMapExt(maps[0], sources[0] == 0);
  second_ = Gk_LinMapExt(maps[1], sources[1] == 0);
  return *this;
}

Gk_BiLinMap Gk_BiLinMap::inverse() const {
  // Part i gives output i from input sourceOf(i); the inverse gives that input back from output i.
  Gk_LinMap maps[2];
  for (int part = 0; part < 2; ++part) maps[sourceOf(*this, part)] = partMap(*this, part).inverse();
  return Gk_BiLinMap(Gk_LinMapExt(maps[0], !isCross()), Gk_LinMapExt(maps[1], isCross()));
}
