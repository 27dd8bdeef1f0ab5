#pragma once
// The exact definition of an ellipse: P(t) = centre + cos(t) * majorAxis + sin(t) * minorAxis,
// t the angle from the major axis. The axes are the semi-axis vectors (perpendicular in a
// proper ellipse); a circle has axes of equal length. The empty definition has zero axes. A
// plain value.
#include "qirobase/QIROPoint3D.h"
#include "qirogeometry/qirogeometry_export.h"

class QIROGEOMETRY_EXPORT QIROEllipseDef3D {
public:
  QIROEllipseDef3D() = default;
  QIROEllipseDef3D(const QIROPoint3D& centre, const QIROPoint3D& majorAxis,
                   const QIROPoint3D& minorAxis);

  const QIROPoint3D& getCentre() const { return centre_; }
  const QIROPoint3D& getMajorAxis() const { return majorAxis_; }
  const QIROPoint3D& getMinorAxis() const { return minorAxis_; }
  // |minor axis| / |major axis|; 0 for a zero major axis.
  double getRadiusRatio() const;
  // The unit normal majorAxis x minorAxis, along which the angle grows counter-clockwise; the
  // zero vector for parallel or zero axes.
  QIROPoint3D getNormal() const;
  // Finite, non-zero, non-parallel axes.
  bool isDefined() const;

private:
  QIROPoint3D centre_;
  QIROPoint3D majorAxis_;
  QIROPoint3D minorAxis_;
};
