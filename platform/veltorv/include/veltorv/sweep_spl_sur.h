#pragma once
// A sweep of a profile along a path: S(u, v) = profile(u) + path(v) - path(v0), v0 the start of
// the path's range (a sweep without rail twist, draft or scale). u runs over the profile's range,
// v over the path's. The path type is kept as given (1 for a straight path).
// The sweep may carry rail, draft and scale laws along the path. The kernel evaluates the true
// surface (and moved profiles) only for neutral laws: absent, a constant rail, a constant zero
// draft and a constant scale of one; other laws are kept and reported, and such a sweep has no
// true surface of its own (its spline holds only the B-spline it was given).
#include <memory>

#include "veltorv/curve.h"
#include "veltorv/spl_sur.h"
#include "veltorv/veltorv_export.h"

class VELposition;
class VELunit_vector;
class law;
class spline;

class VELTORV_EXPORT sweep_spl_sur : public spl_sur {
public:
  // Both curves are copied and must have finite parameter ranges.
  sweep_spl_sur(const curve& profile, const curve& path, int path_type = 1);
  // The same with laws (each may be null); the sweep holds one use of each law given.
  sweep_spl_sur(const curve& profile, const curve& path, int path_type, const law* rail,
                const law* draft, const law* scale);
  sweep_spl_sur(const sweep_spl_sur& other);
  ~sweep_spl_sur() override;

  static int id();
  int type() const override { return id(); }
  const char* type_name() const override { return "sweep_spl_sur"; }
  spl_sur* copy() const override;

  int get_path_type() const { return pathType_; }
  // The profile as given (the u parameter line at the start of the path).
  const curve& profile() const { return *profile_; }
  const curve& get_path() const { return *path_; }
  // The profile moved to the path parameter v (a new curve owned by the caller); null when v
  // is not finite or the laws are not neutral.
  curve* get_profile(double v) const;
  // The laws; null when absent.
  const law* get_rail() const { return rail_; }
  const law* get_draft() const { return draft_; }
  const law* get_scale() const { return scale_; }
  // Whether the laws are neutral (see above).
  bool neutral_laws() const;
  // 1 when the path is a circular helix (constant non-zero curvature and torsion along its
  // range), with a point of its axis, the axis direction about which the path turns
  // anticlockwise, the radius and the rise per turn along that direction (negative for a
  // left-handed helix); 0 otherwise (outputs unchanged). The spline
  // is accepted for callers that pass the surface and not read. A path without a finite range
  // raises a kernel error.
  int helix(const spline& sur, VELposition& axis_root, VELunit_vector& axis_dir, double& radius,
            double& pitch) const;

  bool eval_exact(const VELpar_pos& uv, VELposition& pos, VELvector* d1 = nullptr) const override;
  VELpar_box natural_range() const override;
  void transform(const VELtransf& t) override;

private:
  std::unique_ptr<curve> profile_;
  std::unique_ptr<curve> path_;
  int pathType_ = 1;
  const law* rail_ = nullptr;
  const law* draft_ = nullptr;
  const law* scale_ = nullptr;
};
