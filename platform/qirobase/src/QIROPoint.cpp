/*
 * Tests whether two points of any dimension lie within an inclusive Euclidean distance: (0, 0) and
 * (3, 4) match at tolerance 5 but not at 4.9.
 */
#include "qirobase/QIROPoint.h"

#include <cmath>

bool QIROPoint::IsWithinTolerance(const QIROPoint& other, double tolerance) const {
  return IsWithinTolerance(*this, other, tolerance);
}

bool QIROPoint::IsWithinTolerance(const QIROPoint& a, const QIROPoint& b, double tolerance) {
  const int dimension = a.GetDimension();
  // Points of different dimension never match, even if the extra coordinate is zero.
  if (dimension != b.GetDimension()) return false;
  double squared = 0.0;
  for (int i = 0; i < dimension; ++i) {
    const double d = a.GetCoordinate(i) - b.GetCoordinate(i);
    squared += d * d;
  }
  // Written so that a NaN distance or tolerance fails the test.
  return std::sqrt(squared) <= tolerance;
}
