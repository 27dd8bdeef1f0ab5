#pragma once
// The kernel's check of a spline surface for a self-intersection and a singular point, shared by
// the passes that cut or resurface such surfaces (not part of the library's interface).
class surface;

namespace xtorv2k::detail {

// Checks the surface for the statuses 3 and then 8, announced as the task "SplineSurfaceCheck":
// whether the first status the check answers is 8. A kernel error of the check passes to the
// caller once the task's end is announced.
bool surfaceCheckFindsSingularity(const surface& sf);

}  // namespace xtorv2k::detail
