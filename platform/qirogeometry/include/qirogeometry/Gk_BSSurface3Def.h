#pragma once
// The definition a B-spline surface hands to a surface callback: its control net and knots.
#include "qirogeometry/QIROBSplineNetDef3D.h"
#include "qirogeometry/qirogeometry_export.h"

class QIROGEOMETRY_EXPORT Gk_BSSurface3Def {
public:
  Gk_BSSurface3Def() = default;
  explicit Gk_BSSurface3Def(const QIROBSplineNetDef3D& net);

  const QIROBSplineNetDef3D& getBSplineNet() const { return net_; }

private:
  QIROBSplineNetDef3D net_;
};
