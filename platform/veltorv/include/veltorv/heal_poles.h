#pragma once
// Poles of surfaces and the boundary entity of a face through a point, for the passes that split
// edges running through a pole.
#include "veltorv/VELposition.h"
#include "veltorv/veltorv_export.h"

class ENTITY;
class FACE;
class surface;

// The points where parameter lines of the surface collapse (a sphere's poles, a cone's apex, an
// end line of a bounded direction that collapses to a point), at most two, each once: the count
// found, with the positions in poles[0] and poles[1]. 0 for a surface without any.
VELTORV_EXPORT int sg_surface_get_poles(const surface& sf, VELposition poles[2]);

// The boundary entity of the face on which the point lies within tol (VELresabs when not
// positive): a vertex of the face's loops when the point is at it, else the first coedge (in loop
// order) whose edge curve passes within tol of the point inside the edge. Answers 1 with entity
// set, or 0 (entity null) when the point lies on no boundary, for a null face and a point that is
// not finite. The last argument is accepted for callers that pass the kernel's usual 0.
VELTORV_EXPORT int sg_point_on_boundary(const VELposition& point, FACE* face, ENTITY*& entity, double tol,
                                        int unused = 0);
