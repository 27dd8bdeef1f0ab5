#pragma once
// A curve given by a parameter curve on a surface: the true point at t is S(p(t)); the B-spline
// approximates it within fitol.
#include "veltorv/int_cur.h"
#include "veltorv/veltorv_export.h"

class VELTORV_EXPORT par_int_cur : public int_cur {
public:
  // Takes ownership of cur and pcur; copies the surface. pcur must run over cur's range.
  par_int_cur(bs3_curve cur, double fitol, const surface& sf, bs2_curve pcur);

  static int id();
  int type() const override { return id(); }
  const char* type_name() const override { return "par_int_cur"; }
  int_cur* copy() const override;
  bool true_point(double t, VELposition& pos) const override;
};
