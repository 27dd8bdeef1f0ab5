#pragma once
// A framework 3D point or vector.
#include "qirobase/QIROPoint.h"
#include "qirobase/qirobase_export.h"

class QIROMorph3D;

class QIROBASE_EXPORT QIROPoint3D : public QIROPoint {
public:
  QIROPoint3D() = default;  // (0, 0, 0)
  QIROPoint3D(double x, double y, double z) : c_{x, y, z} {}
  QIROPoint3D(const QIROPoint3D&) = default;
  QIROPoint3D& operator=(const QIROPoint3D&) = default;
  ~QIROPoint3D() override = default;

  int GetDimension() const override;
  double GetCoordinate(int index) const override;

  // Coordinates 0, 1 and 2. Another index is reported as an assertion and reads 0.0 (writes go
  // to a scratch value).
  double& operator[](int index) {
    return index >= 0 && index < 3 ? c_[index] : outOfRange();
  }
  double operator[](int index) const { return index >= 0 && index < 3 ? c_[index] : outOfRangeRead(); }

  // In place: a point becomes scale x (affine x p) + translation, a vector (isVector) the same
  // without the translation.
  void Transform(const QIROMorph3D& morph, bool isVector);

  // this x other.
  QIROPoint3D VectorProduct(const QIROPoint3D& other) const;
  double DotProduct(const QIROPoint3D& other) const;
  double Length() const;
  // Scales to length 1 and answers true; a zero or non-finite vector stays as it is (false).
  bool Normalize();
  // A vector perpendicular to this one: the vector product with the coordinate axis along which
  // this vector is shortest. The zero vector gives the zero vector.
  QIROPoint3D Orthogonalize() const;

  friend QIROPoint3D operator+(const QIROPoint3D& a, const QIROPoint3D& b) {
    return QIROPoint3D(a.c_[0] + b.c_[0], a.c_[1] + b.c_[1], a.c_[2] + b.c_[2]);
  }
  friend QIROPoint3D operator-(const QIROPoint3D& a, const QIROPoint3D& b) {
    return QIROPoint3D(a.c_[0] - b.c_[0], a.c_[1] - b.c_[1], a.c_[2] - b.c_[2]);
  }
  friend QIROPoint3D operator-(const QIROPoint3D& a) {
    return QIROPoint3D(-a.c_[0], -a.c_[1], -a.c_[2]);
  }
  friend QIROPoint3D operator*(const QIROPoint3D& a, double s) {
    return QIROPoint3D(a.c_[0] * s, a.c_[1] * s, a.c_[2] * s);
  }
  friend QIROPoint3D operator*(double s, const QIROPoint3D& a) { return a * s; }
  // Exact comparison of the coordinates.
  friend bool operator==(const QIROPoint3D& a, const QIROPoint3D& b) {
    return a.c_[0] == b.c_[0] && a.c_[1] == b.c_[1] && a.c_[2] == b.c_[2];
  }
  friend bool operator!=(const QIROPoint3D& a, const QIROPoint3D& b) { return !(a == b); }

private:
  static double& outOfRange();
  static double outOfRangeRead();
  double c_[3] = {0.0, 0.0, 0.0};
};
