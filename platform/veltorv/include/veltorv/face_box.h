#pragma once
// The boxes of a face: in its surface's parameter space and in model space.
#include "veltorv/VELbox.h"
#include "veltorv/veltorv_export.h"

class FACE;
class VELpar_box;
class VELtransf;

// The (u, v) box of the face's loops: their parameter curves, or points of the edge curves
// inverted onto the surface where a coedge has none, each loop unwrapped across periodic seams
// (so a loop that goes round a period spans it). A face without loops gives its surface's whole
// range. False, with box untouched, for a null or dead face, a face without surface, and a box
// that is not finite. Changes nothing and raises no error.
VELTORV_EXPORT bool sg_get_face_par_box(FACE* face, VELpar_box& box);

// The model-space box of the face: its kept bound when it has one, otherwise the surface over the
// face's parameter box (sg_get_face_par_box; exact for cones, which are bounded by their two
// boundary arcs, the surface kind's own bound otherwise) together with the edges' vertices. The
// transform, when given, moves the face first: the computed box is of the moved surface and
// vertices; a kept bound (in the face's space) gives the box of its eight moved corners, which
// holds the moved face though it may be looser than a box computed afresh. The empty box for a
// null or dead face, a face without surface or an unbounded one. The face's bound is not changed.
VELTORV_EXPORT VELbox get_face_box(FACE* face, const VELtransf* transform = nullptr);
