#pragma once
// A law whose value is the same for every parameter: a number (one component), or a vector of
// three components (a rail direction, a scale per axis).
#include "veltorv/VELvector.h"
#include "veltorv/law.h"
#include "veltorv/veltorv_export.h"

class VELTORV_EXPORT constant_law : public law {
public:
  explicit constant_law(double value);
  explicit constant_law(const VELvector& value);

  int dimension() const override { return dimension_; }
  bool evaluate(double t, double* out) const override;
  bool linear() const override { return true; }
  bool constant() const override { return true; }

private:
  ~constant_law() override;

  int dimension_;
  double value_[3];
};
