#pragma once
// Extending a surface beyond its parameter range.
#include <vector>

#include "veltorv/VELpar_box.h"
#include "veltorv/veltorv_export.h"

class surface;

// Where a surface or curve may be less smooth than elsewhere: parameters, each with the lowest
// order of derivative that may jump there.
class VELTORV_EXPORT discontinuity_info {
public:
  virtual ~discontinuity_info();
  void add_discontinuity(double param, int order);
  void reset();
  // The parameters whose order is exactly order; count receives how many (0 and null when none).
  // The array is owned here and valid until the next change.
  const double* discontinuities(int& count, int order) const;
  // Every recorded parameter (any order), in the order recorded.
  const std::vector<double>& all() const { return params_; }

private:
  std::vector<double> params_;
  std::vector<int> orders_;
  mutable std::vector<double> answer_;
};

// What an extension did in one parameter direction: the old range ends it extended past, as
// discontinuities of the order at which the extension joins.
class VELTORV_EXPORT extension_info : public discontinuity_info {};

// Extends the surface so that its parameter range holds box, and answers the new range. A spline
// is extended smoothly (curvature continuous) across each end of its B-spline that box reaches
// past, in directions that are not periodic; the spline becomes exact over the extended
// B-spline (its procedural data no longer holds beyond the old range). An analytic surface that
// is limited has its limits widened. u_info and v_info (when given) receive the ends extended
// past (order 3). The flag is accepted for callers that pass the kernel's usual 1 and is not
// used. A periodic direction, or an extension OCCT cannot make, keeps its range; the answer then
// does not hold the box. A box that is empty or not finite leaves the surface as it is.
VELTORV_EXPORT VELpar_box extend_surface(surface& sf, const VELpar_box& box, int unused = 1,
                                         extension_info* u_info = nullptr, extension_info* v_info = nullptr);
