/*
 * Describes a line by root and direction, defined when both have finite length and the direction
 * is not zero.
 */
#include "qirogeometry/QIROLineDef3D.h"

#include <cmath>

QIROLineDef3D::QIROLineDef3D(const QIROPoint3D& root, const QIROPoint3D& direction)
    : root_(root), direction_(direction) {}

bool QIROLineDef3D::isDefined() const {
  const double speed = direction_.Length();
  return std::isfinite(root_.Length()) && std::isfinite(speed) && speed > 0.0;
}
