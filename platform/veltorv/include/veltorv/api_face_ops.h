#pragma once
// Operations on single faces: turning a face round, and the check of a face against its surface.
#include "veltorv/outcome.h"
#include "veltorv/veltorv_export.h"

class ENTITY_LIST;
class FACE;

// Turns the face round: its sense flips and every loop runs the other way (coedges in reverse
// order, each with the other sense and its parameter curve reversed; a parameter curve shared
// with another coedge is replaced by a reversed copy). The edges and the faces around stay as
// they are. Fails for a null or dead entity (NullInput, NotLive) and other kinds (WrongType).
VELTORV_EXPORT outcome api_reverse_face(FACE* face);

// Checks the face against its surface and adds each faulty entity, once, to problems: the face
// when it has no surface; a coedge whose ring does not close or that has no edge; an edge with a
// curve that leaves the face's surface by more than VELresfit at the ends or the middle of its
// range; a coedge whose parameter curve strays by more than VELresfit from its edge there. The
// outcome is good when the check ran, faults or not; it fails (adding nothing) for a null or
// dead entity and other kinds.
VELTORV_EXPORT outcome api_check_face(FACE* face, ENTITY_LIST& problems);
