/*
 * Does 3 by 3 matrix algebra in the row-vector convention: a vector stands on the left and is
 * multiplied by columns, so in a * b the effect of a comes first. Rows and columns are read
 * through element, which answers 0 for an index out of range, and the products, determinant and
 * inverse are built from those rows and columns.
 */
#include "veltorv/VELmatrix.h"

#include <cmath>

VELmatrix::VELmatrix() : e_{{1.0, 0.0, 0.0}, {0.0, 1.0, 0.0}, {0.0, 0.0, 1.0}} {}

VELmatrix::VELmatrix(const VELvector& row0, const VELvector& row1, const VELvector& row2)
    : e_{{row0.x(), row0.y(), row0.z()}, {row1.x(), row1.y(), row1.z()},
         {row2.x(), row2.y(), row2.z()}} {}

VELmatrix::VELmatrix(const double elements[3][3]) {
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) e_[i][j] = elements[i][j];
}

double VELmatrix::element(int i, int j) const {
  return (i >= 0 && i < 3 && j >= 0 && j < 3) ? e_[i][j] : 0.0;
}

void VELmatrix::set_element(int i, int j, double value) {
  if (i >= 0 && i < 3 && j >= 0 && j < 3) e_[i][j] = value;
}

VELvector VELmatrix::row(int i) const {
  return VELvector(element(i, 0), element(i, 1), element(i, 2));
}

VELvector VELmatrix::column(int j) const {
  return VELvector(element(0, j), element(1, j), element(2, j));
}

// The scalar triple product: between vectors, * is the cross product and % the dot product.
double VELmatrix::determinant() const { return row(0) % (row(1) * row(2)); }

VELmatrix VELmatrix::transpose() const { return VELmatrix(column(0), column(1), column(2)); }

VELmatrix VELmatrix::inverse() const {
  const double det = determinant();
  // A singular matrix gives the zero matrix, whose determinant of 0 lets VELtransf::inverse detect
  // the failure.
  if (det == 0.0 || !std::isfinite(det)) return VELmatrix(VELvector(), VELvector(), VELvector());
  // The inverse's columns are the cross products of the rows over the determinant.
  const VELmatrix cofactorColumns(row(1) * row(2), row(2) * row(0), row(0) * row(1));
  // The cross products were stored as rows, so the transpose turns them into columns. For diagonal
  // 2, 4, 5 the determinant is 40 and the first product (20, 0, 0), which gives 0.5.
  return cofactorColumns.transpose() * (1.0 / det);
}

bool VELmatrix::is_identity() const { return *this == VELmatrix(); }

VELmatrix operator*(const VELmatrix& a, const VELmatrix& b) {
  double e[3][3];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) e[i][j] = a.row(i) % b.column(j);
  return VELmatrix(e);
}

VELmatrix operator*(const VELmatrix& a, double factor) {
  return VELmatrix(a.row(0) * factor, a.row(1) * factor, a.row(2) * factor);
}

VELvector operator*(const VELvector& v, const VELmatrix& m) {
  return VELvector(v % m.column(0), v % m.column(1), v % m.column(2));
}

bool operator==(const VELmatrix& a, const VELmatrix& b) {
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      if (a.element(i, j) != b.element(i, j)) return false;
  return true;
}
