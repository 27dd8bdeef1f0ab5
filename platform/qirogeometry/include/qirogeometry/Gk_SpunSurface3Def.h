#pragma once
// The exact definition of a surface of revolution: the profile curve turned about an axis (a
// point and a direction), a third point the producer passes along, and the profile's parameter
// domain. The empty definition has no profile. A plain value; copies share the profile.
#include "qirobase/QIROPoint3D.h"
#include "qirogeometry/Gk_Domain.h"
#include "qirogeometry/QIROCurve3DHandle.h"
#include "qirogeometry/qirogeometry_export.h"

class QIROGEOMETRY_EXPORT Gk_SpunSurface3Def {
public:
  Gk_SpunSurface3Def() = default;
  Gk_SpunSurface3Def(const QIROCurve3DHandle& profile, const QIROPoint3D& axisPoint,
                     const QIROPoint3D& axisDirection, const QIROPoint3D& thirdPoint,
                     const Gk_Domain& profileDomain);

  const QIROCurve3DHandle& RevolvedCurve() const { return profile_; }
  const QIROPoint3D& getAxisPoint() const { return axisPoint_; }
  const QIROPoint3D& getAxisDirection() const { return axisDirection_; }
  const QIROPoint3D& getThirdPoint() const { return thirdPoint_; }
  const Gk_Domain& getProfileDomain() const { return profileDomain_; }

private:
  QIROCurve3DHandle profile_;
  QIROPoint3D axisPoint_;
  QIROPoint3D axisDirection_;
  QIROPoint3D thirdPoint_;
  Gk_Domain profileDomain_;
};
