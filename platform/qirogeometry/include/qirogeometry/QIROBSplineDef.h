#pragma once
// What the framework's B-spline curve definitions share: the knot partition, whether the curve
// is periodic, and reparameterisation. A plain value (through its derived classes).
#include "qirogeometry/Gk_Domain.h"
#include "qirogeometry/Gk_Partition.h"
#include "qirogeometry/qirogeometry_export.h"

class Gk_LinMap;

class QIROGEOMETRY_EXPORT QIROBSplineDef {
public:
  virtual ~QIROBSplineDef();

  const Gk_Partition& getPartition() const { return partition_; }
  int degree() const { return partition_.degree(); }
  bool isPeriodic() const { return periodic_; }
  // Both ends clamped: the start as the partition says, the end break repeated more than
  // degree times.
  bool isClampedEnds() const;
  // The parameter range the knots support.
  Gk_Domain domain() const { return partition_.domain(); }
  virtual int numberOfControlPoints() const = 0;

  // Reparameterises the curve through map, which takes the new parameter to the old one: the new
  // curve at t is the old curve at scale * t + offset, so every knot k becomes (k - offset) /
  // scale. A negative scale reverses the knot vector and the control points, so that the new
  // curve runs the other way. A map that is not regular changes nothing.
  void apply(const Gk_LinMap& map);

protected:
  QIROBSplineDef() = default;
  QIROBSplineDef(const Gk_Partition& partition, bool periodic);
  QIROBSplineDef(const QIROBSplineDef&) = default;
  QIROBSplineDef& operator=(const QIROBSplineDef&) = default;

  virtual void reverseControlPoints() = 0;

private:
  Gk_Partition partition_;
  bool periodic_ = false;
};
