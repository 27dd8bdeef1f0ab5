#pragma once
// Areas of faces and of the entities that hold faces.
//
// The area of a face is signed: positive when the face lies on the left of its loops seen from
// its outside (the kernel's convention for a sound face), negative when its loops run the other
// way. It is the integral of |Su x Sv| over the face's region in parameter space, taken by Green's
// theorem along the loops (their parameter curves, or the edge curves put onto the surface), so
// it is exact up to quadrature. A loop that goes round a period closes the region along the
// surface's boundary on the face's side (a range end, or the apex of a cone); a face without loops
// is its whole surface. Degenerate coedges (edges without curve) bound nothing. The entities that
// hold faces (bodies, lumps, shells) sum the areas of their faces.
#include "veltorv/outcome.h"
#include "veltorv/veltorv_export.h"

class ENTITY;

class VELTORV_EXPORT area_property {
public:
  area_property() = default;
  area_property(double area, double accuracy) : area_(area), accuracy_(accuracy) {}
  double area() const { return area_; }
  // The relative accuracy reached (the change between the last two refinements).
  double accuracy() const { return accuracy_; }

private:
  double area_ = 0.0;
  double accuracy_ = 0.0;
};

// The area within req_rel_accy relative (refined until two successive results agree that well, or
// as far as the refinement goes). Raises kernel errors: ApiError::NullInput or NotLive for a null
// or dead entity, WrongType for an entity that holds no faces, BadArgument for an accuracy outside
// (0, 1), a face without surface, an unbounded face or loops that wind round both periods.
VELTORV_EXPORT area_property ent_area_prop(ENTITY* entity, double req_rel_accy);

// The same inside an API block: area and the accuracy reached are set only on success.
VELTORV_EXPORT outcome api_ent_area(ENTITY* entity, double req_rel_accy, double& area,
                                    double& est_rel_accy_achieved);
