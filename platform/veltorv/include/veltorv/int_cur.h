#pragma once
// The data of an intcurve: the B-spline that approximates the true curve within fitol, and what
// the true curve is defined by (its kind: exact B-spline, intersection of two surfaces, curve on a
// surface). An intcurve owns one; copies are deep. The kind is compared through type() with the
// static id() of each subclass.
#include "veltorv/VELinterval.h"
#include "veltorv/VELposition.h"
#include "veltorv/VELtransf.h"
#include "veltorv/bs2_curve.h"
#include "veltorv/bs3_curve.h"
#include "veltorv/veltorv_export.h"

class surface;

class VELTORV_EXPORT int_cur {
public:
  virtual ~int_cur();

  virtual int type() const = 0;
  virtual const char* type_name() const = 0;
  virtual int_cur* copy() const = 0;

  // The approximating B-spline (owned here) and its fit tolerance.
  bs3_curve cur() const { return cur_; }
  double fitol() const { return fitol_; }
  // Takes ownership of cur (the old one is freed).
  void set_cur(bs3_curve cur, double fitol);

  // The support surfaces and their parameter curves, null when absent (owned here).
  const surface* surf1() const { return surf1_; }
  const surface* surf2() const { return surf2_; }
  bs2_curve pcur1() const { return pcur1_; }
  bs2_curve pcur2() const { return pcur2_; }

  // Moves the point onto the true curve near the B-spline parameter t. Answers false when this
  // kind cannot (then the B-spline is the best there is).
  virtual bool true_point(double t, VELposition& pos) const;

  // Cuts the B-spline and the parameter curves down to the range of the B-spline's parameter
  // (exact). Answers false, changing nothing, when the range reaches past the B-spline.
  bool subset_to(const VELinterval& range);

  // Transforms the B-spline and the surfaces (the parameter curves stay: the surfaces keep their
  // parameterisation).
  void transform(const VELtransf& t);

protected:
  // Takes ownership of cur, p1 and p2; copies the surfaces.
  int_cur(bs3_curve cur, double fitol, const surface* s1, const surface* s2, bs2_curve p1,
          bs2_curve p2);
  int_cur(const int_cur& other);
  int_cur& operator=(const int_cur&) = delete;

private:
  bs3_curve cur_ = nullptr;
  double fitol_ = 0.0;
  surface* surf1_ = nullptr;
  surface* surf2_ = nullptr;
  bs2_curve pcur1_ = nullptr;
  bs2_curve pcur2_ = nullptr;
};
