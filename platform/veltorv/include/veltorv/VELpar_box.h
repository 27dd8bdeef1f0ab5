#pragma once
// A box in a surface's parameter space: a u interval and a v interval.
#include "veltorv/VELinterval.h"
#include "veltorv/VELpar_pos.h"
#include "veltorv/veltorv_export.h"

class VELTORV_EXPORT VELpar_box {
public:
  // A not-determined box (both intervals not determined): contains nothing.
  VELpar_box() = default;
  VELpar_box(const VELinterval& u, const VELinterval& v);
  // The box of two parameter points (corners in any order).
  VELpar_box(const VELpar_pos& p, const VELpar_pos& q);

  const VELinterval& u_range() const { return u_; }
  const VELinterval& v_range() const { return v_; }
  VELpar_pos low() const;
  VELpar_pos high() const;
  VELpar_pos mid() const;
  bool finite() const { return u_.finite() && v_.finite(); }
  bool empty() const { return u_.empty() || v_.empty(); }
  bool unknown() const { return u_.unknown() || v_.unknown(); }

  VELpar_box& operator|=(const VELpar_pos& p);
  VELpar_box& operator|=(const VELpar_box& other);

  bool operator>>(const VELpar_pos& p) const;
  bool operator>>(const VELpar_box& other) const;

private:
  VELinterval u_;
  VELinterval v_;
};

VELTORV_EXPORT bool operator==(const VELpar_box& a, const VELpar_box& b);
