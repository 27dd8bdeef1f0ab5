#pragma once
// Checking spline surfaces and curves for faults, and the resurfacing of faces.
#include "veltorv/bs3_curve.h"
#include "veltorv/outcome.h"
#include "veltorv/veltorv_export.h"

class FACE;
class surface;

// Options of api_spline_resurface, kept for callers that set them.
class VELTORV_EXPORT resurface_options {
public:
  void set_use_R10_algorithm(bool on) { r10_ = on; }
  bool get_use_R10_algorithm() const { return r10_; }
  void set_resurface_hint(int hint) { hint_ = hint; }
  int get_resurface_hint() const { return hint_; }

private:
  bool r10_ = true;
  int hint_ = 0;
};

// 1 when the surface is a spline whose B-spline has faults, 0 otherwise: a control point or
// weight that is not a finite number (or a weight that is not positive), a point inside the
// surface's range where the surface is not regular (its normal vanishes: Su x Sv shorter than a
// millionth of |Su| |Sv|, away from the lines where a pole is expected), or a crease across an
// inner knot line (the normals on its two sides more than 1e-6 radians apart). Analytic surfaces
// have none.
VELTORV_EXPORT int any_surface_errors(const surface& sf);

// The kernel's resurfacing of a face on a spline surface with faults. Replacing such a surface
// by a fault-free one that keeps the face's shape is not done here: a face whose surface has
// faults fails with NotImplemented and is left as it was; a face whose surface has none needs no
// work, and the call succeeds with result set to the face. Fails for a null or dead face
// (NullInput, NotLive), another kind (WrongType) and a face without spline surface
// (BadArgument). The options are not read.
VELTORV_EXPORT outcome api_spline_resurface(FACE* face, FACE*& result, resurface_options* options = nullptr);

// Non-zero when the curve crosses or touches itself closer than VELresabs (bs3_curve_self_int
// finds a crossing); the ends of a closed curve meeting at its seam do not count. 0 for a null
// curve.
VELTORV_EXPORT int check_bs3_curve_self_intersections(bs3_curve cur);
