#pragma once
// A B-spline surface: S(u, v) = B(u, v), the bs3 surface it holds, with the parameter ranges,
// forms and poles of B. Its procedural data (spl_sur) says what B approximates within fitol().
// The true normal is (Su x Sv) / |Su x Sv|, turned round when reverse_v is set;
// left_handed_uv() == reverse_v. Negation toggles reverse_v and keeps B.
#include <memory>
#include <mutex>

#include "veltorv/bs3_surface.h"
#include "veltorv/spl_sur.h"
#include "veltorv/surface.h"
#include "veltorv/veltorv_export.h"

class VELTORV_EXPORT spline : public surface {
public:
  // An empty spline (no B-spline: evaluates nothing).
  spline();
  // Takes ownership of the B-spline; the data is exact.
  explicit spline(bs3_surface sur, double fitol = 0.0);
  // Takes ownership of data and approx. Without approx, one is fitted to the data's true surface
  // within fitol (VELresabs when fitol <= 0); a kind without a true surface then stays empty.
  explicit spline(spl_sur* data, bs3_surface approx = nullptr, double fitol = -1.0);
  spline(const spline& other);
  spline& operator=(const spline& other);
  ~spline() override;

  int type() const override { return spline_type_number; }
  const char* type_name() const override { return "spline"; }
  surface* copy_surf() const override;

  // The B-spline (owned by the spline). A tol > 0 finer than fitol() refits it first from the
  // true surface, when the data has one. -1.0 gives the current one. A refit replaces the
  // B-spline that earlier calls handed out, so it must not run while other threads read this
  // spline.
  bs3_surface sur(double tol = -1.0) const;
  // Takes ownership; fitol < 0 keeps the old tolerance.
  void set_sur(bs3_surface sur, double fitol = -1.0);
  double fitol() const { return fitol_; }
  const spl_sur& get_spl_sur() const { return *data_; }
  int reverse_v() const { return reverseV_; }
  void set_reverse_v(int flag) { reverseV_ = flag ? 1 : 0; }
  // Linear reparameterisation of one direction onto [low, high].
  void reparam_u(double low, double high);
  void reparam_v(double low, double high);
  // A new spline over the part of B inside the box (exact); null when the box is not inside.
  spline* subset(const VELpar_box& box) const;

  surface& negate() override;
  spline operator-() const;
  surface& operator*=(const VELtransf& t) override;
  void eval(const VELpar_pos& uv, VELposition& pos, VELvector* d1 = nullptr,
            VELvector* d2 = nullptr) const override;
  int evaluate(const VELpar_pos& uv, VELposition& pos, VELvector* derivs = nullptr, int nd = 0,
               int quadrant = 0) const override;
  VELunit_vector eval_normal(const VELpar_pos& uv) const override;
  bool point_perp(const VELposition& p, VELposition& foot, VELunit_vector* normal,
                  const VELpar_pos* guess, VELpar_pos* actual, bool weak = false) const override;
  using surface::point_perp;
  bool closed_u() const override;
  bool closed_v() const override;
  bool singular_u(double u) const override;
  bool singular_v(double v) const override;
  bool left_handed_uv() const override { return reverseV_ != 0; }
  bool parametric() const override { return true; }
  VELbox bound(const VELpar_box& range, const VELtransf* t = nullptr) const override;
  curve* u_param_line(double v) const override;
  curve* v_param_line(double u) const override;
  std::vector<double> all_discontinuities_u(int order) const override;
  std::vector<double> all_discontinuities_v(int order) const override;
  int discontinuous_at_u(double u) const override;
  int discontinuous_at_v(double v) const override;
  bool operator==(const surface& other) const override;

protected:
  VELinterval natural_range_u() const override;
  VELinterval natural_range_v() const override;
  bool natural_periodic_u() const override;
  bool natural_periodic_v() const override;

private:
  // A refit at a finer tolerance replaces the approximation of a const spline: it is a cache of
  // the true surface.
  mutable bs3_surface sur_ = nullptr;
  mutable double fitol_ = 0.0;
  std::unique_ptr<spl_sur> data_;
  int reverseV_ = 0;
  mutable std::mutex refitMutex_;
};
