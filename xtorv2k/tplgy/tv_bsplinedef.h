#pragma once
// The framework definition of a kernel B-spline curve, shared by the curve tag's sources (not
// part of the library's interface).
#include "qirogeometry/QIROBSplineDef3D.h"
#include "veltorv/bs3_curve.h"

namespace xtorv2k::detail {

// The framework definition of cur; the caller keeps the B-spline. The start counts as clamped
// when the first degree + 1 knots agree within the kernel's knot tolerance.
QIROBSplineDef3D toBSplineDef3D(bs3_curve cur);

}  // namespace xtorv2k::detail
