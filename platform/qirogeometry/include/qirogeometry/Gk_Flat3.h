#pragma once
// The point of a surface and its partial derivatives at one (u, v): a square matrix of 3D
// points whose element (i, j) is the i-th derivative in u and the j-th in v, element (0, 0) the
// point. Made with the size the caller wants filled (size 2 gives the point and both first
// derivatives). The normal flag records that the surface's sense is opposite to the one its
// derivatives give (du x dv).
#include <vector>

#include "qirobase/QIROPoint3D.h"
#include "qirogeometry/qirogeometry_export.h"

class QIROGEOMETRY_EXPORT Gk_Flat3 {
public:
  // A size x size matrix of zero points; a negative size gives the empty matrix.
  explicit Gk_Flat3(int size);

  int uSize() const { return size_; }
  int vSize() const { return size_; }
  // An element outside the matrix is reported as an assertion and answers a scratch point.
  // Inline: evaluation paths fill flats for every point.
  QIROPoint3D& operator()(int i, int j) { return inside(i, j) ? elements_[index(i, j)] : outside(); }
  const QIROPoint3D& operator()(int i, int j) const {
    return inside(i, j) ? elements_[index(i, j)] : outside();
  }

  // Element (i, j) of a flat its caller knows to hold it (both below the size): no check, for
  // the evaluations that fill a flat once they have read its size.
  QIROPoint3D& element(int i, int j) { return elements_[index(i, j)]; }

  bool isNormalFlipped() const { return normalFlipped_; }
  void flipNormal() { normalFlipped_ = !normalFlipped_; }

private:
  bool inside(int i, int j) const { return i >= 0 && j >= 0 && i < size_ && j < size_; }
  std::size_t index(int i, int j) const {
    return static_cast<std::size_t>(i) * static_cast<std::size_t>(size_) + static_cast<std::size_t>(j);
  }
  static QIROPoint3D& outside();
  int size_;
  std::vector<QIROPoint3D> elements_;
  bool normalFlipped_ = false;
};
