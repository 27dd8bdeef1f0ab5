/*
 * Implements a 3x3 matrix that starts as identity and is addressed by row and column. Both
 * accessors check the indices and report a bad pair through Gk_ErrMgr instead of touching memory
 * outside the array.
 */
#include "qirobase/QIROAffine3D.h"

#include "qirobase/Gk_ErrMgr.h"

namespace {
bool inRange(int row, int column) { return row >= 0 && row < 3 && column >= 0 && column < 3; }
}  // namespace

QIROAffine3D::QIROAffine3D() : m_{{1.0, 0.0, 0.0}, {0.0, 1.0, 0.0}, {0.0, 0.0, 1.0}} {}

QIROAffine3D::QIROAffine3D(double a00, double a01, double a02, double a10, double a11, double a12,
                           double a20, double a21, double a22)
    : m_{{a00, a01, a02}, {a10, a11, a12}, {a20, a21, a22}} {}

double& QIROAffine3D::operator()(int row, int column) {
  if (inRange(row, column)) return m_[row][column];
  Gk_ErrMgr::doAssert("QIROAffine3D", __LINE__);
  thread_local double scratch = 0.0;
  // Cleared on each bad access, so a value written through an earlier bad reference is not read
  // back; being per thread, it is not shared.
  scratch = 0.0;
  return scratch;
}

double QIROAffine3D::operator()(int row, int column) const {
  if (inRange(row, column)) return m_[row][column];
  Gk_ErrMgr::doAssert("QIROAffine3D", __LINE__);
  return 0.0;
}

bool QIROAffine3D::IsIdentity() const {
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      // Exact comparison: an element of 1.0 + 1e-15 already makes the matrix non-identity.
      if (m_[i][j] != (i == j ? 1.0 : 0.0)) return false;
    }
  }
  return true;
}
