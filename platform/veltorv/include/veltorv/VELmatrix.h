#pragma once
// A 3x3 matrix of the kernel: the linear part of a transformation, applied to row vectors
// (v' = v * M, so row i is the image of axis i).
#include "veltorv/VELvector.h"
#include "veltorv/veltorv_export.h"

class VELTORV_EXPORT VELmatrix {
public:
  // The identity.
  VELmatrix();
  VELmatrix(const VELvector& row0, const VELvector& row1, const VELvector& row2);
  explicit VELmatrix(const double elements[3][3]);

  // Element (row i, column j); out-of-range indices read 0.
  double element(int i, int j) const;
  void set_element(int i, int j, double value);
  VELvector row(int i) const;
  VELvector column(int j) const;

  double determinant() const;
  VELmatrix transpose() const;
  // The inverse; a singular or non-finite matrix gives the zero matrix.
  VELmatrix inverse() const;
  // Exact comparison with the identity.
  bool is_identity() const;

private:
  double e_[3][3];
};

VELTORV_EXPORT VELmatrix operator*(const VELmatrix& a, const VELmatrix& b);
VELTORV_EXPORT VELmatrix operator*(const VELmatrix& a, double factor);
// Row vector times matrix.
VELTORV_EXPORT VELvector operator*(const VELvector& v, const VELmatrix& m);
VELTORV_EXPORT bool operator==(const VELmatrix& a, const VELmatrix& b);
