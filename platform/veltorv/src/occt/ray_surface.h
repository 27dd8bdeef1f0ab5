#pragma once
// Where a straight line meets a surface, for the classification of points against bodies. The
// crossings are exact for planes, circular cones and cylinders, spheres and tori (any torus,
// spindles too: the line is met with the whole torus) and found on the B-spline itself for
// splines; other kinds are met with a B-spline fitted within VELresabs over the region given.
// The surface is taken as a whole: which crossings lie on a face is the caller's to decide. No
// OCCT types here, so that the topology code can use it.
#include <memory>
#include <vector>

#include "veltorv/VELbox.h"
#include "veltorv/VELposition.h"
#include "veltorv/VELvector.h"

class surface;

namespace veltorv::detail {

class RaySurface {
 public:
  // What the line does with the surface between the two parameters.
  enum class Meeting {
    Crossings,  // it meets the surface at isolated points (none, perhaps)
    Along,      // a stretch of it lies in the surface
    Failed      // the surface has no form the intersector can take, or the intersector failed
  };

  RaySurface(const surface& sf, const VELbox& region);
  ~RaySurface();
  RaySurface(const RaySurface&) = delete;
  RaySurface& operator=(const RaySurface&) = delete;

  // The parameters t in [t0, t1] of the points origin + t * direction (direction of unit length)
  // on the surface, in increasing order, into ts. A point where the line only touches the surface
  // is listed too.
  Meeting meet(const VELposition& origin, const VELvector& direction, double t0, double t1,
               std::vector<double>& ts) const;

 private:
  struct Form;
  std::unique_ptr<Form> form_;
};

}  // namespace veltorv::detail
