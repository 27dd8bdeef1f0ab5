#pragma once
// An intcurve whose B-spline is the curve itself (fit tolerance 0 unless given); it is never
// refitted.
#include "veltorv/int_cur.h"
#include "veltorv/veltorv_export.h"

class VELTORV_EXPORT exact_int_cur : public int_cur {
public:
  // Takes ownership of cur and of the optional parameter curves.
  exact_int_cur(bs3_curve cur, double fitol = 0.0, const surface* s1 = nullptr,
                const surface* s2 = nullptr, bs2_curve p1 = nullptr, bs2_curve p2 = nullptr);

  static int id();
  int type() const override { return id(); }
  const char* type_name() const override { return "exact_int_cur"; }
  int_cur* copy() const override;
  bool true_point(double t, VELposition& pos) const override;
};
