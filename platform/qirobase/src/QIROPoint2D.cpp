/*
 * Implements the 2D point's indexed reads, length and the handling of bad indices.
 */
#include "qirobase/QIROPoint2D.h"

#include <cmath>

#include "qirobase/Gk_ErrMgr.h"

int QIROPoint2D::GetDimension() const { return 2; }

double QIROPoint2D::GetCoordinate(int index) const {
  // A bad index quietly reads as zero here, whereas the two functions below also raise an
  // assertion.
  return index >= 0 && index < 2 ? c_[index] : 0.0;
}

double& QIROPoint2D::outOfRange() {
  Gk_ErrMgr::doAssert("QIROPoint2D", __LINE__);
  thread_local double scratch = 0.0;
  scratch = 0.0;
  return scratch;
}

double QIROPoint2D::outOfRangeRead() {
  Gk_ErrMgr::doAssert("QIROPoint2D", __LINE__);
  return 0.0;
}

// hypot avoids overflow in the intermediate squares, so large coordinates still give a finite
// length where one exists.
double QIROPoint2D::Length() const { return std::hypot(c_[0], c_[1]); }
