#pragma once
// The exact definition of a torus: the centre C, the unit axis N, the major vector (from the
// centre to the centre of the tube at v = 0; its length is the major radius), the minor radius r,
// and whether the producer's major radius R was not negative (a negative one makes a lemon or
// apple shaped torus):
//   P(u, v) = C + (R + r cos u)(cos v A + sin v (N x A)) - r sin u N,
// with A the major vector's direction turned round for a negative R: v runs round the axis, u round
// the tube from the outside towards -N. The empty definition has zero vectors. A plain value.
#include "qirobase/QIROPoint3D.h"
#include "qirogeometry/qirogeometry_export.h"

class QIROGEOMETRY_EXPORT Gk_Torus3Def {
public:
  Gk_Torus3Def() = default;
  Gk_Torus3Def(const QIROPoint3D& centre, const QIROPoint3D& axis, const QIROPoint3D& majorVector,
               double minorRadius, bool isMajorRadiusNonNegative);

  const QIROPoint3D& getCentre() const { return centre_; }
  const QIROPoint3D& getAxis() const { return axis_; }
  const QIROPoint3D& getMajorVector() const { return majorVector_; }
  double getMinorRadius() const { return minorRadius_; }
  bool isMajorRadiusNonNegative() const { return majorNonNegative_; }

private:
  QIROPoint3D centre_;
  QIROPoint3D axis_;
  QIROPoint3D majorVector_;
  double minorRadius_ = 0.0;
  bool majorNonNegative_ = true;
};
