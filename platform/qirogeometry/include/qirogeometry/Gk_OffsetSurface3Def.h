#pragma once
// The exact definition of an offset surface: the surface it is offset from and the signed
// distance along that surface's normal. The empty definition has no reference surface. A plain
// value; copies share the reference surface.
#include "qirogeometry/Gk_Surface3Handle.h"
#include "qirogeometry/qirogeometry_export.h"

class QIROGEOMETRY_EXPORT Gk_OffsetSurface3Def {
public:
  Gk_OffsetSurface3Def() = default;
  Gk_OffsetSurface3Def(const Gk_Surface3Handle& reference, double distance);

  const Gk_Surface3Handle& ReferenceSurface() const { return reference_; }
  double getDistance() const { return distance_; }

private:
  Gk_Surface3Handle reference_;
  double distance_ = 0.0;
};
