#pragma once
// The exact definition of a B-spline surface: a knot partition per direction, the weighted
// control net (row iu holds the points along v), whether each direction is periodic (closed,
// for producers that pass their closed test), what is known of poles at the ends of each
// direction, and one further flag of the producer. The empty net (default constructed) has no
// knots and no points. A plain value.
#include "qirogeometry/Gk_Partition.h"
#include "qirogeometry/QIROPolygonNetWeight3D.h"
#include "qirogeometry/qirogeometry_export.h"

class QIROGEOMETRY_EXPORT QIROBSplineNetDef3D {
public:
  // Whether the net collapses to a point at the start or end of a direction. PoleNotChecked
  // says that the producer did not look.
  enum Pole : int {
    PoleNone = 0,
    PoleAtStart = 1,
    PoleAtEnd = 2,
    PoleAtBothEnds = 3,
    PoleNotChecked = 4,
  };

  QIROBSplineNetDef3D() = default;
  QIROBSplineNetDef3D(const Gk_Partition& uPartition, const Gk_Partition& vPartition,
                      const QIROPolygonNetWeight3D& net, bool uPeriodic, bool vPeriodic, Pole uPole,
                      Pole vPole, bool flag);
  // From a source's arrays: degrees and control-point counts per direction, nu x nv control
  // points of three doubles each stored u-major (point (iu, iv) at index iu * nv + iv), nu x nv
  // weights in the same order or null for a non-rational net, and per direction the distinct
  // knots with their multiplicities. The poles are PoleNotChecked. A negative count, or a null
  // array for counts above 0, gives an empty net (the partitions are still made).
  QIROBSplineNetDef3D(int uDegree, int vDegree, int nu, int nv, const double* controlPoints,
                      const double* weights, int nuKnots, const double* uKnots,
                      const int* uMultiplicities, int nvKnots, const double* vKnots,
                      const int* vMultiplicities, bool uPeriodic, bool vPeriodic, bool flag);

  const Gk_Partition& getUPartition() const { return uPartition_; }
  const Gk_Partition& getVPartition() const { return vPartition_; }
  const QIROPolygonNetWeight3D& getNet() const { return net_; }
  int uSize() const { return net_.uSize(); }
  int vSize() const { return net_.vSize(); }
  int uDegree() const { return uPartition_.degree(); }
  int vDegree() const { return vPartition_.degree(); }
  bool isUPeriodic() const { return uPeriodic_; }
  bool isVPeriodic() const { return vPeriodic_; }
  Pole getUPole() const { return uPole_; }
  Pole getVPole() const { return vPole_; }
  bool getFlag() const { return flag_; }
  bool isRational() const { return rational_; }
  // A rectangular net of at least 2 x 2 points whose knot counts (with multiplicities) are the
  // point counts + degree + 1 in each direction.
  bool isDefined() const;

private:
  Gk_Partition uPartition_;
  Gk_Partition vPartition_;
  QIROPolygonNetWeight3D net_;
  bool uPeriodic_ = false;
  bool vPeriodic_ = false;
  Pole uPole_ = PoleNotChecked;
  Pole vPole_ = PoleNotChecked;
  bool flag_ = false;
  bool rational_ = false;
};
