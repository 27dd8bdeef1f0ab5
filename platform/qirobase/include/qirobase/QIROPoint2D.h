#pragma once
// A framework 2D point or vector, typically a surface parameter pair (u, v).
#include "qirobase/QIROPoint.h"
#include "qirobase/qirobase_export.h"

class QIROBASE_EXPORT QIROPoint2D : public QIROPoint {
public:
  QIROPoint2D() = default;  // (0, 0)
  QIROPoint2D(double u, double v) : c_{u, v} {}
  QIROPoint2D(const QIROPoint2D&) = default;
  QIROPoint2D& operator=(const QIROPoint2D&) = default;
  ~QIROPoint2D() override = default;

  int GetDimension() const override;
  double GetCoordinate(int index) const override;

  // Coordinates 0 and 1. Another index is reported as an assertion and reads 0.0 (writes go to
  // a scratch value).
  double& operator[](int index) {
    return index >= 0 && index < 2 ? c_[index] : outOfRange();
  }
  double operator[](int index) const { return index >= 0 && index < 2 ? c_[index] : outOfRangeRead(); }

  double Length() const;

  friend QIROPoint2D operator+(const QIROPoint2D& a, const QIROPoint2D& b) {
    return QIROPoint2D(a.c_[0] + b.c_[0], a.c_[1] + b.c_[1]);
  }
  friend QIROPoint2D operator-(const QIROPoint2D& a, const QIROPoint2D& b) {
    return QIROPoint2D(a.c_[0] - b.c_[0], a.c_[1] - b.c_[1]);
  }
  friend QIROPoint2D operator*(const QIROPoint2D& a, double s) {
    return QIROPoint2D(a.c_[0] * s, a.c_[1] * s);
  }
  // Exact comparison of the coordinates.
  friend bool operator==(const QIROPoint2D& a, const QIROPoint2D& b) {
    return a.c_[0] == b.c_[0] && a.c_[1] == b.c_[1];
  }
  friend bool operator!=(const QIROPoint2D& a, const QIROPoint2D& b) { return !(a == b); }

private:
  static double& outOfRange();
  static double outOfRangeRead();
  double c_[2] = {0.0, 0.0};
};
