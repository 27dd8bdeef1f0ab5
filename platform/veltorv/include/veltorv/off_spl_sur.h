#pragma once
// An offset surface: S(u, v) = B(u, v) + distance * n(u, v), with n the progenitor B's true
// normal, over the progenitor's parameters. The progenitor may be absent (then only the data is
// kept, and the B-spline is all there is).
#include <memory>

#include "veltorv/spl_sur.h"
#include "veltorv/veltorv_export.h"

class surface;

class VELTORV_EXPORT off_spl_sur : public spl_sur {
public:
  // The progenitor, when given, is copied.
  off_spl_sur(const surface* progenitor, double distance);
  off_spl_sur(const off_spl_sur& other);
  ~off_spl_sur() override;

  static int id();
  int type() const override { return id(); }
  const char* type_name() const override { return "off_spl_sur"; }
  spl_sur* copy() const override;

  const surface* get_progenitor() const { return progenitor_.get(); }
  double get_offset_distance() const { return distance_; }

  bool eval_exact(const VELpar_pos& uv, VELposition& pos, VELvector* d1 = nullptr) const override;
  VELpar_box natural_range() const override;
  bool periodic_u() const override;
  bool periodic_v() const override;
  void transform(const VELtransf& t) override;

private:
  std::unique_ptr<surface> progenitor_;
  double distance_ = 0.0;
};
