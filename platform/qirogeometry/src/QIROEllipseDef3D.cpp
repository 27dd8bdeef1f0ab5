/*
 * Describes an ellipse by its centre and two axis vectors, whose lengths are the radii.
 */
#include "qirogeometry/QIROEllipseDef3D.h"

#include <cmath>

QIROEllipseDef3D::QIROEllipseDef3D(const QIROPoint3D& centre, const QIROPoint3D& majorAxis,
                                   const QIROPoint3D& minorAxis)
    : centre_(centre), majorAxis_(majorAxis), minorAxis_(minorAxis) {}

double QIROEllipseDef3D::getRadiusRatio() const {
  const double major = majorAxis_.Length();
  // The negated comparison catches a NaN length as well as zero.
  if (!(major > 0.0)) return 0.0;
  return minorAxis_.Length() / major;
}

QIROPoint3D QIROEllipseDef3D::getNormal() const {
  // Axes (4,0,0) and (0,2,0) give (0,0,8), normalised to (0,0,1). Zero or parallel axes give the
  // zero vector, which isDefined takes as undefined.
  QIROPoint3D normal = majorAxis_.VectorProduct(minorAxis_);
  if (!normal.Normalize()) return QIROPoint3D();
  return normal;
}

bool QIROEllipseDef3D::isDefined() const {
  return std::isfinite(centre_.Length()) && getNormal().Length() > 0.0;
}
