#pragma once
// A scalar law given by its polynomial coefficients: value(t) = c0 + c1 t + c2 t^2 + ...
// Zero leading coefficients do not count towards the degree, so (2, 0) is constant.
#include <vector>

#include "veltorv/law.h"
#include "veltorv/veltorv_export.h"

class VELTORV_EXPORT polynomial_law : public law {
public:
  // No coefficients at all is the zero law.
  explicit polynomial_law(std::vector<double> coefficients);

  // The highest power with a non-zero coefficient (0 for a constant or the zero law).
  int degree() const;
  int dimension() const override { return 1; }
  bool evaluate(double t, double* out) const override;
  bool linear() const override { return degree() <= 1; }
  bool constant() const override { return degree() == 0; }

private:
  ~polynomial_law() override;

  std::vector<double> coefficients_;
};
