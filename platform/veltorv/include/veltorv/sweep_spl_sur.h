#pragma once
// A sweep of a profile along a path: S(u, v) = profile(u) + path(v) - path(v0), v0 the start of
// the path's range (a sweep without rail twist, draft or scale). u runs over the profile's range,
// v over the path's. The path type is kept as given (1 for a straight path).
#include <memory>

#include "veltorv/curve.h"
#include "veltorv/spl_sur.h"
#include "veltorv/veltorv_export.h"

class VELTORV_EXPORT sweep_spl_sur : public spl_sur {
public:
  // Both curves are copied and must have finite parameter ranges.
  sweep_spl_sur(const curve& profile, const curve& path, int path_type = 1);
  sweep_spl_sur(const sweep_spl_sur& other);

  static int id();
  int type() const override { return id(); }
  const char* type_name() const override { return "sweep_spl_sur"; }
  spl_sur* copy() const override;

  int get_path_type() const { return pathType_; }
  // The profile as given (the u parameter line at the start of the path).
  const curve& profile() const { return *profile_; }
  const curve& get_path() const { return *path_; }
  // The profile moved to the path parameter v (a new curve owned by the caller).
  curve* get_profile(double v) const;

  bool eval_exact(const VELpar_pos& uv, VELposition& pos, VELvector* d1 = nullptr) const override;
  VELpar_box natural_range() const override;
  void transform(const VELtransf& t) override;

private:
  std::unique_ptr<curve> profile_;
  std::unique_ptr<curve> path_;
  int pathType_ = 1;
};
