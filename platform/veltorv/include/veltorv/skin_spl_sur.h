#pragma once
// A spline surface skinned through section curves; here it carries its B-spline like an exact
// surface and differs only in its kind, which the healing passes ask for.
#include "veltorv/spl_sur.h"
#include "veltorv/veltorv_export.h"

class VELTORV_EXPORT skin_spl_sur : public spl_sur {
public:
  skin_spl_sur() = default;

  static int id();
  int type() const override { return id(); }
  const char* type_name() const override { return "skin_spl_sur"; }
  spl_sur* copy() const override;
};
