#pragma once
// The exact definition of a curve that lies on a surface: a parameter curve in the surface's
// (u, v) and the surface. The empty definition has neither. A plain value; copies share both.
#include "qirogeometry/Gk_Surface3Handle.h"
#include "qirogeometry/QIROCurve2DHandle.h"
#include "qirogeometry/qirogeometry_export.h"

class QIROGEOMETRY_EXPORT QIROSPCurveDef3D {
public:
  QIROSPCurveDef3D() = default;
  QIROSPCurveDef3D(const QIROCurve2DHandle& parameterCurve, const Gk_Surface3Handle& surface);

  const QIROCurve2DHandle& getParameterCurve() const { return parameterCurve_; }
  const Gk_Surface3Handle& getSurface() const { return surface_; }

private:
  QIROCurve2DHandle parameterCurve_;
  Gk_Surface3Handle surface_;
};
