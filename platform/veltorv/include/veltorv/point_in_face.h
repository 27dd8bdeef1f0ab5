#pragma once
// Classification of a point against a face.
#include "veltorv/veltorv_export.h"

class FACE;
class VELpar_pos;
class VELposition;
class VELtransf;

enum point_face_containment {
  point_outside_face = 0,
  point_inside_face = 1,
  point_boundary_face = 2,
  point_unknown_face = 3
};

// Where the point lies against the face. The point is first taken into the face's space (through
// the inverse of transform, when given) and put onto the surface (its foot, near guess when
// given); a point farther than VELresfit from the surface is outside. The foot is then classified
// in parameter space against the face's loops: the face lies on the left of its loops seen from
// its outside, so the side of the loop crossed first by a line through the foot along a parameter
// direction decides; a foot within VELresabs of a loop is on the boundary. A face without loops
// holds every point of its surface; a face whose kept bound (FACE::bound) does not contain the
// point holds nothing. Null, dead or surface-less faces and non-finite points give
// point_unknown_face. The cache arguments are accepted for callers that pass them; nothing is
// cached. Changes nothing and raises no error.
VELTORV_EXPORT point_face_containment point_in_face(const VELposition& point, FACE* face,
                                                    const VELtransf* transform = nullptr,
                                                    const VELpar_pos* guess = nullptr, bool use_cache = false,
                                                    int cache_size = 10);
