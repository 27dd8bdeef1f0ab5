#pragma once
// The exact definition of a swept (extruded) surface: the profile curve and the point or vector
// that describes the sweep, as its producer gives it. The empty definition has no profile. A
// plain value; copies share the profile.
#include "qirobase/QIROPoint3D.h"
#include "qirogeometry/QIROCurve3DHandle.h"
#include "qirogeometry/qirogeometry_export.h"

class QIROGEOMETRY_EXPORT Gk_SweptSurface3Def {
public:
  Gk_SweptSurface3Def() = default;
  Gk_SweptSurface3Def(const QIROCurve3DHandle& profile, const QIROPoint3D& sweep);

  const QIROCurve3DHandle& SweptCurve() const { return profile_; }
  const QIROPoint3D& getSweep() const { return sweep_; }

private:
  QIROCurve3DHandle profile_;
  QIROPoint3D sweep_;
};
