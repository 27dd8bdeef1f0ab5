#pragma once
// A point against one loop of a face, the loop's polygon type, and the kernel's check of a face's
// loops, all in the face surface's parameter space as api_loop.h follows loops there.
#include "veltorv/outcome.h"
#include "veltorv/veltorv_export.h"

class FACE;
class LOOP;
class VELposition;
class VELtransf;

enum point_loop_containment { point_unknown_loop = 0, point_inside_loop = 1, point_boundary_loop = 2, point_outside_loop = 3 };

// Where the point (taken into the face's space through the inverse of transform, when given)
// lies against the area the loop encloses in parameter space, whichever way the loop runs: its
// foot on the face's surface within VELresabs of the loop is on the boundary; inside or outside
// by crossings of the loop's closed path. A loop whose path does not close, a point farther than
// VELresfit from the surface, or missing input give point_unknown_loop. The other arguments are
// accepted for callers that pass them. Changes nothing and raises no error.
VELTORV_EXPORT point_loop_containment point_in_loop(const VELposition& point, LOOP* loop,
                                                    const VELtransf* transform = nullptr, void* loop_data = nullptr,
                                                    const void* guess = nullptr);

// The polygon of a loop in its face's parameter space; get_type answers the kernel loop kind
// (api_loop_type: 1 periphery, 2 hole, 3 to 6 separation loops, 0 unknown, also for a loop that
// cannot be classified).
class VELTORV_EXPORT ps_polygon {
public:
  ps_polygon(LOOP* loop, int unused = 0);
  int get_type() const { return type_; }

private:
  int type_ = 0;
};

// Checks the loops of the face. counts, when given, receives five numbers: [0] periphery loops,
// [1] holes, [2] loops going round the u period, [3] round the v period, [4] the others (round
// both, open, or of unknown kind). The outcome fails (ApiError::Failed) when the loops do not
// bound a face: more than one periphery, holes without a periphery, a periphery beside
// separation loops, a loop of the last group, or separation loops that cannot bound a band (an
// odd number round a period, unless the surface closes at a pole in the other direction). A face
// without loops passes. Null, dead and surface-less faces fail with their own errors.
VELTORV_EXPORT outcome api_check_face_loops(FACE* face, int* counts = nullptr, const void* options = nullptr);
