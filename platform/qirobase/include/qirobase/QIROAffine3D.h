#pragma once
// The 3x3 linear part of a framework 3D transform, acting on column vectors (p' = A p).
#include "qirobase/qirobase_export.h"

class QIROBASE_EXPORT QIROAffine3D {
public:
  QIROAffine3D();  // the identity
  // Row by row: a00 a01 a02, a10 ... a22.
  QIROAffine3D(double a00, double a01, double a02, double a10, double a11, double a12, double a20,
               double a21, double a22);

  // Element (row, column), both 0 to 2. Another index is reported as an assertion and reads
  // 0.0 (writes go to a scratch value).
  double& operator()(int row, int column);
  double operator()(int row, int column) const;

  // Exactly the identity matrix.
  bool IsIdentity() const;

private:
  double m_[3][3];
};
