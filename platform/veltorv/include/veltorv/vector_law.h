#pragma once
// A law of three components made of three one-component laws, one a component: a rail direction
// or a scale per axis that each may vary along a path. The law holds one use of each component
// law; a missing component is zero.
#include "veltorv/VELvector.h"
#include "veltorv/law.h"
#include "veltorv/veltorv_export.h"

class VELTORV_EXPORT vector_law : public law {
public:
  vector_law(const law* x, const law* y, const law* z);
  // The constant vector: three constant component laws.
  explicit vector_law(const VELvector& value);

  int dimension() const override { return 3; }
  // False (out unchanged) when a component cannot be evaluated at t.
  bool evaluate(double t, double* out) const override;
  bool linear() const override;
  bool constant() const override;
  const law* component(int i) const { return i >= 0 && i < 3 ? parts_[i] : nullptr; }

private:
  ~vector_law() override;

  const law* parts_[3];
};
