#pragma once
// A curve in a surface's parameter space: p(t) = B(t) + offset, or B(-t) + offset when reversed
// (the range is then the negated B-spline range), B a 2D B-spline. A PCURVE entity owns one; the
// surface it lies on is kept as a copy for reference. Values: copies are deep.
#include <memory>

#include "veltorv/VELinterval.h"
#include "veltorv/VELpar_box.h"
#include "veltorv/VELpar_pos.h"
#include "veltorv/VELpar_vec.h"
#include "veltorv/bs2_curve.h"
#include "veltorv/veltorv_export.h"

class intcurve;
class surface;
class curve;

class VELTORV_EXPORT pcurve {
public:
  pcurve();
  // Takes ownership of cur; copies the surface. The integer and last arguments are accepted for
  // callers that pass the kernel's usual (-1, -1, -1, -1, 1, -1.0) and are not used.
  pcurve(bs2_curve cur, double fitol, const surface& sf, int unused1 = -1, int unused2 = -1,
         int unused3 = -1, int unused4 = -1, bool unused5 = true, double unused6 = -1.0);
  // The parameter curve that the intcurve holds for surface 1 or 2 (index +-1, +-2). It runs
  // with the intcurve (reversed when the intcurve is); a negative index reverses it once more.
  // Empty when there is none.
  pcurve(const intcurve& ic, int index);
  pcurve(const pcurve& other);
  pcurve& operator=(const pcurve& other);
  ~pcurve();

  bool empty() const { return cur_ == nullptr; }
  // The B-spline (owned here, in its own direction and without the offset).
  bs2_curve cur() const { return cur_; }
  double fitol() const { return fitol_; }
  const surface* surf() const { return surf_.get(); }
  bool reversed() const { return reversed_; }
  const VELpar_vec& offset() const { return offset_; }
  void set_offset(const VELpar_vec& offset) { offset_ = offset; }

  void eval(double t, VELpar_pos& pos, VELpar_vec* d1 = nullptr, VELpar_vec* d2 = nullptr) const;
  VELpar_pos eval_position(double t) const;
  VELpar_vec eval_deriv(double t) const;
  // Position and nd derivatives, one-sided at knots: side -1 below, +1 above, 0 either.
  int evaluate(double t, VELpar_pos& pos, VELpar_vec* derivs, int nd, int side = 0) const;

  VELinterval param_range() const;
  // 0.0 exactly when not periodic.
  double param_period() const;
  bool periodic() const;
  bool closed() const;
  // A box holding the curve over the range (control-polygon box of the subset, with the offset);
  // the 3D curve argument is accepted and not used.
  VELpar_box bound(const VELinterval& range, const curve* unused = nullptr) const;

  pcurve& negate();
  // Cuts the B-spline down to the range (exact); answers false and changes nothing when the
  // range reaches past the curve.
  bool trim(const VELinterval& range);
  // Maps the range linearly onto [t0, t1].
  void reparam(double t0, double t1);
  // Returns the part below t and keeps the part above; null (nothing changed) when t is not
  // strictly inside.
  pcurve* split(double t);

  // Makes the B-spline's control hull hug the 3D curve cu (a curve along this one's image on the
  // surface): while some control point, mapped onto the surface (bounded_sf, else the kept
  // surface), lies farther than tol from cu, knots are inserted at the middle of the spans that
  // point acts on. Knot insertion leaves the curve itself exactly as it was. At most max_rounds
  // rounds (8 when 0) and 2048 control points. tol <= 0 means VELresfit. Answers whether the hull
  // now lies within tol; false, changing nothing, without B-spline, curve or surface, or for a
  // tolerance that is not a number.
  bool check_hull_curve_enclosure(const curve* cu, const surface* bounded_sf = nullptr,
                                  double tol = 0.0, int max_rounds = 0);

private:
  bs2_curve cur_ = nullptr;
  double fitol_ = 0.0;
  std::unique_ptr<surface> surf_;
  bool reversed_ = false;
  VELpar_vec offset_;
};
