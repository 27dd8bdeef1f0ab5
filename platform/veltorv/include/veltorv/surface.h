#pragma once
// The abstract surface equation of the kernel: a map from parameters (u, v) to a position, with a
// true normal that says which side the surface faces. A SURFACE entity owns one (copy_surf gives
// it its own); equations are values. Concurrent reads are safe; changes need exclusive access.
//
// Conventions shared by every kind:
// - negate() flips the true normal and keeps the parameterisation, so parameter curves stay
//   valid; left_handed_uv() then changes.
// - left_handed_uv() is true when (Su, Sv, normal) is a left-handed frame, i.e. Su x Sv points
//   against the true normal.
// - operator*= moves the surface and keeps its parameterisation (the new point at (u, v) is the
//   old one transformed) for similarity maps, except where a kind says otherwise. The true normal
//   maps to the true normal of the image, so a mirror changes left_handed_uv().
// - Periodic directions wrap: S(u + period, v) = S(u, v).
#include <vector>

#include "veltorv/VELbox.h"
#include "veltorv/VELinterval.h"
#include "veltorv/VELpar_box.h"
#include "veltorv/VELpar_pos.h"
#include "veltorv/VELposition.h"
#include "veltorv/VELtolerance.h"
#include "veltorv/VELtransf.h"
#include "veltorv/VELunit_vector.h"
#include "veltorv/VELvector.h"
#include "veltorv/veltorv_export.h"

class curve;

// Kernel surface type numbers (surface::type()).
enum surface_type_number {
  plane_type_number = 1,
  cone_type_number = 2,
  sphere_type_number = 3,
  torus_type_number = 4,
  spline_type_number = 10
};

class VELTORV_EXPORT surface {
public:
  virtual ~surface();

  virtual int type() const = 0;
  virtual const char* type_name() const = 0;
  // A new copy owned by the caller.
  virtual surface* copy_surf() const = 0;

  virtual surface& negate() = 0;
  virtual surface& operator*=(const VELtransf& t) = 0;

  // Position, first derivatives (d1[0] = Su, d1[1] = Sv) and second derivatives (d2[0] = Suu,
  // d2[1] = Suv, d2[2] = Svv). Non-finite parameters leave the outputs unchanged.
  virtual void eval(const VELpar_pos& uv, VELposition& pos, VELvector* d1 = nullptr,
                    VELvector* d2 = nullptr) const = 0;
  // Position and derivatives up to order nd (at most 2) into a flat array (Su, Sv, Suu, Suv, Svv),
  // one-sided at discontinuities by quadrant (0 above in u and v, 1 below in u, 2 below in both,
  // 3 below in v). Returns the order computed.
  virtual int evaluate(const VELpar_pos& uv, VELposition& pos, VELvector* derivs = nullptr,
                       int nd = 0, int quadrant = 0) const;
  VELposition eval_position(const VELpar_pos& uv) const;
  // The true normal at uv (at a singular point, the limit the kind defines).
  virtual VELunit_vector eval_normal(const VELpar_pos& uv) const;
  VELunit_vector eval_outdir(const VELpar_pos& uv) const { return eval_normal(uv); }

  // Foot of p on the surface: the nearest point, within the parameter range in bounded
  // directions. With a guess, the answer near the guess when it is as near as the global one,
  // and in a periodic direction the branch nearest the guess. normal and actual receive the true
  // normal and the parameters there. Answers false (outputs unchanged) for non-finite input.
  virtual bool point_perp(const VELposition& p, VELposition& foot, VELunit_vector* normal,
                          const VELpar_pos* guess, VELpar_pos* actual, bool weak = false) const = 0;
  bool point_perp(const VELposition& p, VELposition& foot, const VELpar_pos& guess,
                  VELpar_pos& actual) const;
  VELpar_pos param(const VELposition& p, const VELpar_pos* guess = nullptr) const;
  VELunit_vector point_normal(const VELposition& p, const VELpar_pos* guess = nullptr) const;
  VELunit_vector point_outdir(const VELposition& p, const VELpar_pos* guess = nullptr) const {
    return point_normal(p, guess);
  }

  // The natural parameter box, or the limit box where limited. The box argument is accepted for
  // callers that pass one and not used.
  VELpar_box param_range(const VELbox* box = nullptr) const;
  VELinterval param_range_u(const VELbox* box = nullptr) const;
  VELinterval param_range_v(const VELbox* box = nullptr) const;
  // A limited direction is periodic only when its limit covers a full period.
  bool periodic_u() const;
  bool periodic_v() const;
  // 0.0 exactly when not periodic.
  double param_period_u() const;
  double param_period_v() const;
  // The surface meets itself across the direction's range ends.
  virtual bool closed_u() const;
  virtual bool closed_v() const;
  // Whether the parameter line u = const (singular_u) or v = const collapses to a point.
  virtual bool singular_u(double u) const;
  virtual bool singular_v(double v) const;
  virtual bool left_handed_uv() const = 0;
  // Whether faces on this kind need parameter curves: true for splines only.
  virtual bool parametric() const { return false; }

  // Restricts the parameter box (each direction kept as given when finite).
  void limit(const VELpar_box& box);
  void limit_u(const VELinterval& range);
  void limit_v(const VELinterval& range);
  void unlimit();
  bool subsetted() const { return subsetU_.finite() || subsetV_.finite(); }

  // A box holding the surface over the finite parameter box (transformed first when t is given).
  virtual VELbox bound(const VELpar_box& range, const VELtransf* t = nullptr) const;

  // The parameter line at constant v running in u (u_param_line) or at constant u running in v,
  // parameterised by the running surface parameter; a new curve owned by the caller, or null when
  // the parameter is not finite or the line collapses to a point.
  virtual curve* u_param_line(double v) const = 0;
  virtual curve* v_param_line(double u) const = 0;

  // Parameters of lines where the surface may be only C^(order-1); analytic kinds have none.
  virtual std::vector<double> all_discontinuities_u(int order) const;
  virtual std::vector<double> all_discontinuities_v(int order) const;
  virtual int discontinuous_at_u(double u) const;
  virtual int discontinuous_at_v(double v) const;

  // Same kind and the same geometry and parameterisation within VELresabs (VELresnor for
  // directions).
  virtual bool operator==(const surface& other) const = 0;
  bool operator!=(const surface& other) const { return !(*this == other); }
  virtual void change_event() {}

protected:
  surface() = default;
  surface(const surface&) = default;
  surface& operator=(const surface&) = default;

  virtual VELinterval natural_range_u() const = 0;
  virtual VELinterval natural_range_v() const = 0;
  virtual bool natural_periodic_u() const { return false; }
  virtual bool natural_periodic_v() const { return false; }
  // Moves uv, found on the natural ranges, to the periodic branch nearest the guess.
  void unwrap_near(VELpar_pos& uv, const VELpar_pos* guess) const;
  // Newton iteration for the foot from a start; the answer stays inside bounded directions.
  VELpar_pos newton_foot(const VELposition& p, VELpar_pos uv, double* distance) const;

  VELinterval subsetU_;
  VELinterval subsetV_;
};
