#pragma once
// The exact definition of a cone or cylinder over a base ellipse: the base, the sine and cosine
// of the half angle between the surface and the axis (sine 0 for a cylinder), the scale of the
// u parameter along the surface, and whether it is a cylinder. The empty definition has an
// empty base. A plain value.
#include "qirogeometry/QIROEllipseDef3D.h"
#include "qirogeometry/qirogeometry_export.h"

class QIROGEOMETRY_EXPORT Gk_Cone3Def {
public:
  Gk_Cone3Def() = default;
  Gk_Cone3Def(const QIROEllipseDef3D& base, double sine, double cosine, double uScale,
              bool isCylinder);

  const QIROEllipseDef3D& getBase() const { return base_; }
  double getSine() const { return sine_; }
  double getCosine() const { return cosine_; }
  double getUScale() const { return uScale_; }
  bool isCylinder() const { return cylinder_; }

private:
  QIROEllipseDef3D base_;
  double sine_ = 0.0;
  double cosine_ = 1.0;
  double uScale_ = 1.0;
  bool cylinder_ = false;
};
