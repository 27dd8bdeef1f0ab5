#pragma once
// The sum of two curves: S(u, v) = a(u) + b(v) - b(v0), v0 the start of b's range, so that the u
// parameter line at v0 is a itself. The path type is kept as given (1 for a straight b).
#include <memory>

#include "veltorv/curve.h"
#include "veltorv/spl_sur.h"
#include "veltorv/veltorv_export.h"

class VELTORV_EXPORT sum_spl_sur : public spl_sur {
public:
  // Both curves are copied and must have finite parameter ranges.
  sum_spl_sur(const curve& a, const curve& b, int path_type = 1);
  sum_spl_sur(const sum_spl_sur& other);

  static int id();
  int type() const override { return id(); }
  const char* type_name() const override { return "sum_spl_sur"; }
  spl_sur* copy() const override;

  int get_path_type() const { return pathType_; }
  const curve& curve_a() const { return *a_; }
  const curve& curve_b() const { return *b_; }
  // The path is b; the profile at the path parameter v is a moved by b(v) - b(v0) (a new curve
  // owned by the caller; null for a v that is not finite).
  const curve& get_path() const { return *b_; }
  curve* get_profile(double v) const;

  bool eval_exact(const VELpar_pos& uv, VELposition& pos, VELvector* d1 = nullptr) const override;
  VELpar_box natural_range() const override;
  void transform(const VELtransf& t) override;

private:
  std::unique_ptr<curve> a_;
  std::unique_ptr<curve> b_;
  int pathType_ = 1;
};
