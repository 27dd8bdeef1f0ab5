#pragma once
// Base of the framework's points and vectors of any dimension.
#include "qirobase/QIROReferenceCount.h"
#include "qirobase/qirobase_export.h"

// A point is a plain value (copies are independent) that can also be held by handles.
class QIROBASE_EXPORT QIROPoint : public QIROReferenceCount {
public:
  ~QIROPoint() override = default;

  virtual int GetDimension() const = 0;
  // Coordinate `index` (0 = x or u); 0.0 outside 0 .. GetDimension() - 1.
  virtual double GetCoordinate(int index) const = 0;

  // True when the Euclidean distance to `other` is at most `tolerance`. Points of different
  // dimensions, and any NaN, give false.
  bool IsWithinTolerance(const QIROPoint& other, double tolerance) const;
  static bool IsWithinTolerance(const QIROPoint& a, const QIROPoint& b, double tolerance);

protected:
  QIROPoint() = default;
  QIROPoint(const QIROPoint&) = default;
  QIROPoint& operator=(const QIROPoint&) = default;
};
