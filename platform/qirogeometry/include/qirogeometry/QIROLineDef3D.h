#pragma once
// The exact definition of a straight line: P(t) = root + t * direction. The direction need not
// be a unit vector; its length is the parameter speed. The empty definition has a zero
// direction. A plain value.
#include "qirobase/QIROPoint3D.h"
#include "qirogeometry/qirogeometry_export.h"

class QIROGEOMETRY_EXPORT QIROLineDef3D {
public:
  QIROLineDef3D() = default;
  QIROLineDef3D(const QIROPoint3D& root, const QIROPoint3D& direction);

  const QIROPoint3D& getRoot() const { return root_; }
  const QIROPoint3D& getDirection() const { return direction_; }
  // A finite root and a finite, non-zero direction.
  bool isDefined() const;

private:
  QIROPoint3D root_;
  QIROPoint3D direction_;
};
