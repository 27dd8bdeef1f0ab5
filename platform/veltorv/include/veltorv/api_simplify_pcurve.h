#pragma once
// Simplification of a coedge's parameter curve.
#include "veltorv/outcome.h"
#include "veltorv/veltorv_export.h"

class COEDGE;

// Gives the coedge a simpler parameter curve when one exists within tol: a B-spline whose image
// is a straight line in (u, v), run at constant speed, becomes the exact degree-1 segment
// between its end points over the same parameter range. The deviation is measured on the surface
// (the face's, else the one the parameter curve keeps) at several points per knot span, in the
// parameter space when neither exists. A curve that is already a two-point segment, or that no
// segment follows within tol, is left as it is: the outcome is then a success and the coedge
// keeps its PCURVE. The new PCURVE is the coedge's own, so that other users of a shared one keep
// theirs.
//
// A null coedge fails with ApiError::NullInput, a dead one with NotLive, another kind with
// WrongType; a coedge without parameter curve (or one without B-spline), and a tolerance that is
// not positive and finite, with BadArgument. options is accepted for callers that pass it.
VELTORV_EXPORT outcome api_simplify_pcurve(COEDGE* coedge, double tol, void* options = nullptr);
