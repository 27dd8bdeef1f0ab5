#pragma once
// Taking a loop out of its face, and the kind of a curve or surface asked by name.
#include "veltorv/veltorv_export.h"

class LOOP;
class curve;
class surface;

// Takes the loop out of its face's loop chain: the face keeps its other loops in order, the loop
// keeps its coedges and is left without face or next loop (the caller deletes or reuses it). The
// second argument is accepted for callers that pass it. Nothing for null or for a loop without
// face. Changes entities through their set-methods (with backups): run it inside an API block.
VELTORV_EXPORT void extract_loop(LOOP* loop, int unused = 0);

// Whether the curve is a straight line; false for null.
VELTORV_EXPORT bool is_straight(const curve* cu);
// Whether the surface is a cylinder (a cone of the cylinder kind), a torus, a spline; false for
// null.
VELTORV_EXPORT bool is_cylinder(const surface* sf);
VELTORV_EXPORT bool is_torus(const surface* sf);
VELTORV_EXPORT bool is_spline(const surface* sf);
