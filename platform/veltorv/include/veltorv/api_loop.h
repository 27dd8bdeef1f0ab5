#pragma once
// Classification of the loops of a face by their image in the face surface's parameter space.
//
// A loop is followed through its coedges' parameter curves (or, for a coedge without one, the
// parameters of points sampled along its edge curve), with periodic parameters unwrapped so that
// the path is continuous. The path then either closes on itself, or closes only after a whole
// number of periods in u or v (it goes round the surface), or does not close at all (it runs
// through a singular point or across the range end of a closed, non-periodic direction). A loop
// with nothing to follow but vertices (coedges without parameter curve on edges without curve)
// at a point where a parameter line collapses, such as a cone's apex, stands for that whole line:
// it goes once round the period across the point.
//
// Loop kinds (api_loop_type, the numbers of loop_type in LOOP.h):
//   1 loop_periphery           closes without going round the surface and bounds the face from
//                              outside: the face lies on its left seen from the face's outside
//   2 loop_hole                closes without going round the surface, the face on its right
//   3 loop_u_separation        goes round the surface's u period (not its v period)
//   4 loop_v_separation        goes round the v period (not the u period): on a cone or
//                              cylinder, whose v runs round the axis, a circle of constant u,
//                              such as the boundary circle of a cone face or its apex loop
//   5 loop_uv_separation       goes round both periods
//   6 loop_unknown_separation  does not close in parameter space
//   0 loop_unknown             closes but encloses no area, or has nothing to follow
//
// Both functions run in an API block and change nothing. A null loop fails with
// ApiError::NullInput, a dead one with NotLive, another kind of entity with WrongType, a loop
// without face, or whose face has no surface, with BadArgument. The output is written only on
// success.
#include "veltorv/outcome.h"
#include "veltorv/veltorv_export.h"

class LOOP;

// The kind of the loop (see above).
VELTORV_EXPORT outcome api_loop_type(LOOP* loop, int& type);
// 1 when the loop bounds its face from outside: a periphery or separation loop that lies
// inside no periphery loop of the same face (tested with a point of it in parameter space);
// 0 for holes, for loops inside another periphery loop (an island), and for loops of unknown kind.
VELTORV_EXPORT outcome api_loop_external(LOOP* loop, int& external);
