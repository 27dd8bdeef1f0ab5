#pragma once
// Splitting a face along a parameter line of its periodic surface.
#include "veltorv/veltorv_export.h"

class FACE;

// Splits face along the parameter line v = t (direction 0) or u = t (direction 1); the surface
// must be periodic in that parameter. Real topology: edges that the line crosses are split at
// new vertices, and the face gains an edge along the line, made on the surface's parameter line.
// The cases handled:
//   - a coedge of the face already lies on the line (a seam there, or a boundary): nothing to do;
//   - a face without loops on a surface periodic in both directions (a whole torus): it gains a
//     closed edge along the line, used once each way, as two loops that go round the other
//     period;
//   - a face whose only loops are two that go round the split period, once each in opposite
//     ways (a band round a cylinder, a cone face with its apex loop): the two become one loop
//     through a seam edge along the line, used once each way;
//   - a face with one loop that goes round no period and that the line (in the branch that
//     meets it) crosses exactly twice: the face is cut in two, the new face (same surface, sense,
//     sides and shell) taking the part on one side.
// Anything else (a whole sphere, faces with holes or more loops, tolerant edges on the line's
// way) is refused with ApiError::NotImplemented and changes nothing. Errors: NullInput, NotLive,
// WrongType for the face; BadArgument for a face without surface, a direction other than 0 or 1,
// a non-finite t, or a surface not periodic in the split parameter. Raises its errors through
// the kernel's error system: run it inside an API block.
VELTORV_EXPORT void sg_split_face_at_parameter(FACE* face, int direction, double t);

// The same cut on a surface of any kind: a face whose one loop the line crosses twice is cut in
// two whether or not the surface is periodic in the split parameter (the other cases still need
// the period).
VELTORV_EXPORT void sg_split_face_along_line(FACE* face, int direction, double t);
