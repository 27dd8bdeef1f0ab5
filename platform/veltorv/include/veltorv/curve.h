#pragma once
// The abstract curve equation of the kernel: a map from a parameter t to a position. A CURVE
// entity owns one (copy_curve gives it its own); equations are values with no links to entities.
// Concurrent reads are safe; changes (negate, transform, limit) need exclusive access.
//
// Every equation may be limited to a sub-range (limit/unlimit). Negation reverses the direction
// so that the negated curve at t is the old curve at -t; the limit range is negated with it.
#include <vector>

#include "veltorv/VELbox.h"
#include "veltorv/VELinterval.h"
#include "veltorv/VELposition.h"
#include "veltorv/VELtolerance.h"
#include "veltorv/VELtransf.h"
#include "veltorv/VELunit_vector.h"
#include "veltorv/VELvector.h"
#include "veltorv/bs_form.h"
#include "veltorv/veltorv_export.h"

class check_fix;
class check_status_list;

// Kernel curve type numbers (curve::type()).
enum curve_type_number {
  straight_type_number = 1,
  ellipse_type_number = 2,
  intcurve_type_number = 11,
  degenerate_curve_type_number = 12
};

class VELTORV_EXPORT curve {
public:
  virtual ~curve();

  virtual int type() const = 0;
  virtual const char* type_name() const = 0;
  // A new copy owned by the caller.
  virtual curve* copy_curve() const = 0;

  // Reverses the direction in place (see above).
  virtual curve& negate() = 0;
  // Moves the curve by the transformation, keeping its parameterisation: the new curve at t is
  // the old point at t transformed (exact for similarity maps: rotations, mirrors, uniform scales,
  // translations).
  virtual curve& operator*=(const VELtransf& t) = 0;

  // Restricts the curve to the range (kept as given; a non-finite or empty range is ignored).
  void limit(const VELinterval& range);
  void unlimit();
  bool subsetted() const { return subset_.finite(); }
  // Whether the curve has nothing to evaluate (an intcurve without B-spline).
  virtual bool undefined() const { return false; }

  // The natural range (infinite for lines), or the limit range when limited. For a line with a
  // box, the range of the part of the line inside the box (empty when it misses the box).
  virtual VELinterval param_range(const VELbox* box = nullptr) const;
  // A limited curve is periodic only when its limit range covers a full period.
  bool periodic() const;
  // 0.0 exactly when not periodic.
  double param_period() const;
  // The ends meet (always for periodic curves).
  virtual bool closed() const;

  // Position and nd derivatives (derivs[0] the first, ...), one-sided at discontinuities.
  // Returns the number of derivatives computed; 0 and an unchanged pos for a non-finite t.
  virtual int evaluate(double t, VELposition& pos, VELvector* derivs = nullptr, int nd = 0,
                       evaluate_curve_side side = evaluate_curve_unknown) const = 0;
  // Position and, when asked, the first and second derivative. repeat and approx are accepted
  // for callers that pass them; evaluation is always exact.
  void eval(double t, VELposition& pos, VELvector* d1 = nullptr, VELvector* d2 = nullptr,
            bool repeat = false, bool approx = false) const;
  VELposition eval_position(double t, bool repeat = false, bool approx = false) const;
  VELvector eval_deriv(double t, bool repeat = false, bool approx = false) const;
  VELunit_vector eval_direction(double t) const;

  // Foot of the perpendicular from p: the nearest curve point within the natural extent (a line
  // is endless; a periodic curve's parameter is in its range, or nearest the guess when there is
  // one). tangent and curvature, when given, receive the curve's unit tangent and curvature vector
  // there; actual the parameter. Answers false (outputs unchanged) for non-finite input.
  virtual bool point_perp(const VELposition& p, VELposition& foot, VELunit_vector* tangent,
                          VELvector* curvature, const double* guess, double* actual,
                          bool weak = false) const;
  bool point_perp(const VELposition& p, VELposition& foot, const double* guess = nullptr,
                  double* actual = nullptr) const;
  // The parameter of the foot point.
  double param(const VELposition& p, const double* guess = nullptr) const;
  // The nearest point of the curve over its parameter range (ends included).
  bool closest_point(const VELposition& p, VELposition& foot, const double* guess = nullptr,
                     double* actual = nullptr) const;
  // Whether p lies within tol of the curve over its parameter range.
  bool test_point(const VELposition& p, double tol = VELresabs, const double* guess = nullptr,
                  double* actual = nullptr) const;

  // Arc length from t0 to t1, negative when t1 < t0; relative accuracy about 1e-12.
  virtual double length(double t0, double t1, bool approx = false) const;
  // A box holding the curve over the finite range (transformed first when t is given).
  virtual VELbox bound(const VELinterval& range, const VELtransf* t = nullptr) const;

  // Parameters inside the natural range where the curve may be only C^(order-1) (the order-th
  // derivative may jump), in increasing order. Analytic curves have none.
  virtual std::vector<double> all_discontinuities(int order) const;
  // The lowest order of discontinuity at t (0 when the curve is smooth there).
  virtual int discontinuous_at(double t) const;

  // A new curve over the range (a copy limited to it); null for an empty or non-finite range.
  virtual curve* subset(const VELinterval& range) const;
  // Cuts the curve at t: answers a new curve (the caller's) over the part of the range below t
  // and keeps the part above t. A periodic curve hands out the period that ends at t and keeps
  // the one that starts there. Null, changing nothing, when t is not a finite parameter strictly
  // inside the range. pos is accepted for callers that pass the point at t and is not used.
  virtual curve* split(double t, const VELposition* pos = nullptr);
  // Checks the curve's B-spline (an intcurve's own; other kinds have none and report nothing) for
  // the statuses wanted (null: both it knows) and answers a new list of those still present, or
  // null (check_status.h's rules). check_coincident_ctrlpts: two neighbouring control points
  // closer than input.fit_tol (VELresabs when not positive); check_bad_closure: a closed or
  // periodic form whose ends lie farther apart than that. With input.fix_flags set, coincident
  // control points go where knot removal within the tolerance allows it
  // (bs3_curve_fix_coi_verts) and a false closure is made open; result.fix_flags then says
  // whether anything changed (1) or not (0).
  check_status_list* check(const check_fix& input, check_fix& result,
                           const check_status_list* wanted = nullptr);
  // Drops cached data; the equations here keep none that could go stale.
  virtual void change_event() {}

protected:
  curve() = default;
  curve(const curve&) = default;
  curve& operator=(const curve&) = default;

  // The range without a limit.
  virtual VELinterval natural_range() const = 0;
  virtual bool natural_periodic() const = 0;
  // Shared foot-point search over the natural extent: samples, then Newton.
  bool generic_perp(const VELposition& p, double& t, const double* guess) const;
  // The limit range after a negation.
  void negate_subset();

  VELinterval subset_;
};

// Limits the curve to the range: curve::limit under the name some callers use.
inline void curve_limit(curve& c, const VELinterval& range) { c.limit(range); }
