#include "qirobase/QIROPoint2D.h"

#include <cmath>

#include "qirobase/Gk_ErrMgr.h"

QIROPoint2D::QIROPoint2D(double u, double v) : c_{u, v} {}

QIROPoint2D::~QIROPoint2D() = default;

int QIROPoint2D::GetDimension() const { return 2; }

double QIROPoint2D::GetCoordinate(int index) const {
  return index >= 0 && index < 2 ? c_[index] : 0.0;
}

double& QIROPoint2D::operator[](int index) {
  if (index >= 0 && index < 2) return c_[index];
  Gk_ErrMgr::doAssert("QIROPoint2D", __LINE__);
  thread_local double scratch = 0.0;
  scratch = 0.0;
  return scratch;
}

double QIROPoint2D::operator[](int index) const {
  if (index >= 0 && index < 2) return c_[index];
  Gk_ErrMgr::doAssert("QIROPoint2D", __LINE__);
  return 0.0;
}

double QIROPoint2D::Length() const { return std::hypot(c_[0], c_[1]); }
