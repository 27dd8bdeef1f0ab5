/*
 * Holds one number, or the three components of a vector, and hands them out unchanged at whatever
 * finite parameter it is asked for.
 */
#include "veltorv/constant_law.h"

#include <cmath>

constant_law::constant_law(double value) : dimension_(1), value_{value, 0.0, 0.0} {}

constant_law::constant_law(const VELvector& value)
    : dimension_(3), value_{value.x(), value.y(), value.z()} {}

constant_law::~constant_law() = default;

bool constant_law::evaluate(double t, double* out) const {
  if (!std::isfinite(t) || out == nullptr) return false;
  for (int i = 0; i < dimension_; ++i) out[i] = value_[i];
  return true;
}
