#pragma once
// The exact definition of a plane: P(u, v) = origin + u * uAxis + v * vAxis. The axes need not
// be unit vectors (their lengths are the parameter speeds); the normal is uAxis x vAxis. The
// empty definition has zero axes. A plain value.
#include "qirobase/QIROPoint3D.h"
#include "qirogeometry/qirogeometry_export.h"

class QIROGEOMETRY_EXPORT Gk_Plane3Def {
public:
  Gk_Plane3Def() = default;
  Gk_Plane3Def(const QIROPoint3D& origin, const QIROPoint3D& uAxis, const QIROPoint3D& vAxis);

  const QIROPoint3D& getOrigin() const { return origin_; }
  const QIROPoint3D& getUAxis() const { return uAxis_; }
  const QIROPoint3D& getVAxis() const { return vAxis_; }
  // The unit normal uAxis x vAxis; the zero vector for parallel or zero axes.
  QIROPoint3D getNormal() const;
  bool isDefined() const;

private:
  QIROPoint3D origin_;
  QIROPoint3D uAxis_;
  QIROPoint3D vAxis_;
};
