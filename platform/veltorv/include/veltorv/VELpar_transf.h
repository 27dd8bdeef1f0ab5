#pragma once
// A linear map of surface parameters: (u, v) -> (u * u_factor + u_shift, v * v_factor + v_shift).
// The identity flag is stored as given; callers that build one decide it.
#include "veltorv/VELpar_pos.h"
#include "veltorv/veltorv_export.h"

class VELTORV_EXPORT VELpar_transf {
public:
  // The identity: flag set, factors 1, shifts 0.
  VELpar_transf() = default;
  VELpar_transf(bool identity, double uFactor, double vFactor, double uShift, double vShift);

  bool identity() const { return identity_; }
  double u_factor() const { return uFactor_; }
  double v_factor() const { return vFactor_; }
  double u_shift() const { return uShift_; }
  double v_shift() const { return vShift_; }

private:
  bool identity_ = true;
  double uFactor_ = 1.0;
  double vFactor_ = 1.0;
  double uShift_ = 0.0;
  double vShift_ = 0.0;
};

VELTORV_EXPORT VELpar_pos operator*(const VELpar_pos& p, const VELpar_transf& t);
