#pragma once
// The exact definition of an ellipsoid (a sphere when the three axes have one length):
// P(u, v) = centre + cos(v) * (cos(u) * axis1 + sin(u) * axis2) + sin(v) * axis3, u the angle
// around axis3 from axis1 and v the angle from the equator towards the pole along axis3. The
// empty definition has zero axes. A plain value.
#include "qirobase/QIROPoint3D.h"
#include "qirogeometry/qirogeometry_export.h"

class QIROGEOMETRY_EXPORT Gk_Ellipsoid3Def {
public:
  Gk_Ellipsoid3Def() = default;
  Gk_Ellipsoid3Def(const QIROPoint3D& centre, const QIROPoint3D& axis1, const QIROPoint3D& axis2,
                   const QIROPoint3D& axis3);

  const QIROPoint3D& getCentre() const { return centre_; }
  const QIROPoint3D& getAxis1() const { return axis1_; }
  const QIROPoint3D& getAxis2() const { return axis2_; }
  const QIROPoint3D& getAxis3() const { return axis3_; }

private:
  QIROPoint3D centre_;
  QIROPoint3D axis1_;
  QIROPoint3D axis2_;
  QIROPoint3D axis3_;
};
