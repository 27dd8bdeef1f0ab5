#pragma once
// A pole of a surface: a 3D point to which a whole parameter line collapses, with the two ends
// of that line in the parameter plane. A plain value.
#include "qirobase/QIROPoint2D.h"
#include "qirobase/QIROPoint3D.h"
#include "qirogeometry/qirogeometry_export.h"

class QIROGEOMETRY_EXPORT Gk_SurfacePole {
public:
  Gk_SurfacePole() = default;
  Gk_SurfacePole(const QIROPoint3D& point, const QIROPoint2D& start, const QIROPoint2D& end);

  const QIROPoint3D& getPoint() const { return point_; }
  const QIROPoint2D& getStart() const { return start_; }
  const QIROPoint2D& getEnd() const { return end_; }

private:
  QIROPoint3D point_;
  QIROPoint2D start_;
  QIROPoint2D end_;
};
