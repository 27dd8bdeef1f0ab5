#pragma once
// The intersection of two surfaces, approximated by its B-spline within fitol; the true point
// near a B-spline point is found by alternate projection onto both surfaces. The curve runs along
// N1 x N2 of its surfaces.
#include "veltorv/int_cur.h"
#include "veltorv/veltorv_export.h"

class VELTORV_EXPORT int_int_cur : public int_cur {
public:
  // Takes ownership of cur, p1 and p2; copies both surfaces (required).
  int_int_cur(bs3_curve cur, double fitol, const surface& s1, const surface& s2,
              bs2_curve p1 = nullptr, bs2_curve p2 = nullptr);

  static int id();
  int type() const override { return id(); }
  const char* type_name() const override { return "int_int_cur"; }
  int_cur* copy() const override;
  bool true_point(double t, VELposition& pos) const override;
};
