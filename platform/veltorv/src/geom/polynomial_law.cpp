/*
 * Evaluates a polynomial whose coefficients are stored from the constant term upwards, and finds
 * its degree by skipping zero leading coefficients.
 */
#include "veltorv/polynomial_law.h"

#include <cmath>
#include <utility>

polynomial_law::polynomial_law(std::vector<double> coefficients)
    : coefficients_(std::move(coefficients)) {}

polynomial_law::~polynomial_law() = default;

int polynomial_law::degree() const {
  for (int i = static_cast<int>(coefficients_.size()) - 1; i > 0; --i) {
    if (coefficients_[static_cast<size_t>(i)] != 0.0) return i;
  }
  return 0;
}

bool polynomial_law::evaluate(double t, double* out) const {
  if (!std::isfinite(t) || out == nullptr) return false;
  double value = 0.0;
  // Horner's rule from the highest power: {1, 2, 3} at t = 2 runs 3, 8, 17. No coefficients give
  // 0.
  for (auto it = coefficients_.rbegin(); it != coefficients_.rend(); ++it) value = value * t + *it;
  *out = value;
  return true;
}
