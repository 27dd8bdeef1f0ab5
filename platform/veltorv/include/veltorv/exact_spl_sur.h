#pragma once
// A spline surface whose B-spline is the surface itself.
#include "veltorv/spl_sur.h"
#include "veltorv/veltorv_export.h"

class VELTORV_EXPORT exact_spl_sur : public spl_sur {
public:
  exact_spl_sur() = default;

  static int id();
  int type() const override { return id(); }
  const char* type_name() const override { return "exact_spl_sur"; }
  spl_sur* copy() const override;
};
