#pragma once
// A curve defined by a B-spline: C(t) = B(t), or B(-t) when reversed (the range is then the
// negated B-spline range). Its data (int_cur) tells what the B-spline approximates and may carry
// support surfaces with parameter curves. cur(tol) refits the B-spline when a finer tolerance is
// asked of a kind that knows its true curve.
#include <memory>
#include <mutex>

#include "veltorv/curve.h"
#include "veltorv/int_cur.h"
#include "veltorv/veltorv_export.h"

class VELTORV_EXPORT intcurve : public curve {
public:
  // An empty intcurve (no B-spline; evaluates nothing).
  intcurve();
  // Takes ownership of cur, p1 and p2; copies the surfaces. Without surfaces the data is an
  // exact_int_cur, with both an int_int_cur, with only s1 and p1 a par_int_cur. range, when
  // given, limits the curve.
  intcurve(bs3_curve cur, double fitol, const surface* s1 = nullptr, const surface* s2 = nullptr,
           bs2_curve p1 = nullptr, bs2_curve p2 = nullptr, const VELinterval* range = nullptr,
           bool unused1 = false, bool unused2 = false);
  // Takes ownership of the data.
  explicit intcurve(int_cur* data, bool reversed = false);
  intcurve(const intcurve& other);
  intcurve& operator=(const intcurve& other);
  ~intcurve() override;

  int type() const override { return intcurve_type_number; }
  const char* type_name() const override { return "intcurve"; }
  curve* copy_curve() const override;

  // The B-spline (owned by the intcurve, in its own direction: reversal is not applied). With
  // tol > 0 finer than fitol(), a kind that knows its true curve is refitted to tol first;
  // force refits even when tol is not finer. -1.0 gives the stored one. A refit replaces the
  // B-spline that earlier calls handed out, so it must not run while other threads read this
  // intcurve.
  bs3_curve cur(double tol = -1.0, bool force = false) const;
  bool cur_present() const;
  bool undefined() const override { return !cur_present(); }
  // Takes ownership of the new B-spline; fitol < 0 keeps the old tolerance.
  void set_cur(bs3_curve cur, double fitol = -1.0, bool unused1 = true, bool unused2 = false);
  double fitol() const;
  bool reversed() const { return reversed_; }
  const int_cur* get_int_cur() const { return data_.get(); }
  const surface* surf1(bool unused = false) const;
  const surface* surf2(bool unused = false) const;
  bs2_curve pcur1(bool unused = false) const;
  bs2_curve pcur2(bool unused = false) const;
  // Whether support surface i (1 or 2) carries a parameter curve.
  bool pcur_present(int i) const;

  curve& negate() override;
  curve& operator*=(const VELtransf& t) override;
  bool closed() const override;
  int evaluate(double t, VELposition& pos, VELvector* derivs = nullptr, int nd = 0,
               evaluate_curve_side side = evaluate_curve_unknown) const override;
  bool point_perp(const VELposition& p, VELposition& foot, VELunit_vector* tangent,
                  VELvector* curvature, const double* guess, double* actual,
                  bool weak = false) const override;
  using curve::point_perp;
  double length(double t0, double t1, bool approx = false) const override;
  VELbox bound(const VELinterval& range, const VELtransf* t = nullptr) const override;
  // The knots where the B-spline really breaks, evaluated from both sides: in position, in tangent
  // direction, or in a derivative below the order; a knot of high multiplicity over which the
  // curve runs on smoothly is not one.
  std::vector<double> all_discontinuities(int order) const override;
  int discontinuous_at(double t) const override;
  // A new intcurve over a subset of the B-spline (exact); null for a range outside the curve.
  curve* subset(const VELinterval& range) const override;
  // Cuts the B-spline itself (exactly), so that neither piece carries the other's spans.
  curve* split(double t, const VELposition* pos = nullptr) override;

protected:
  VELinterval natural_range() const override;
  bool natural_periodic() const override;

private:
  std::unique_ptr<int_cur> data_;
  bool reversed_ = false;
  // Guards refits made by cur(tol) on a shared, const intcurve.
  mutable std::mutex refitMutex_;
};
