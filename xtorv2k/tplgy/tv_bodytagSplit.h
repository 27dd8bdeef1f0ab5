#pragma once
// Splitting faces on closed or periodic spline surfaces along parameter lines, and fitting the
// parameter curves of an edge's coedges to the edge's range: the helpers behind the body tag's
// standard repair and its periodic split. Exported for their tests.
#include "xtorv2k/xtorv2k_export.h"

class BODY;
class EDGE;
class FACE;
class VELposition;
class curve;

// -1.0 without curve; 1.0 when the curve's closest point to point lies closer than tolerance to
// it; 0.0 otherwise.
XTORV2K_EXPORT double pointLiesOnCurve(const curve* line, const VELposition& point, double tolerance);

// Whether the face may be split along the parameter line at t (t a u value when isU, so that the
// line runs in v). With the option ChkForSmallEdges set and on, the split is refused when a loop
// vertex lies between 1e-6 and 1e-4 from the line (it would leave a tiny edge) or when an edge of
// the face already runs along the line; true whenever it cannot tell.
XTORV2K_EXPORT bool canSplitFaceAtParameter(FACE* face, double t, bool isU);

// Splits a face on a spline surface that is periodic or closed in u (inU) or v along the
// parameter lines through the middle and the high end of the surface's range, each split in a
// kernel block of its own whose failure is absorbed; other faces are left alone.
XTORV2K_EXPORT void splitClosedSplineFace(FACE* face, bool inU);

// splitClosedSplineFace of every face of the body in u, then of every face read again in v.
XTORV2K_EXPORT void splitBodyClosedSplineFaces(BODY* body);

// Trims the parameter curve of each of the edge's coedges to the edge's range when the edge's
// range lies within the curve's and short of one of its ends; removes it when it does not cover
// the edge's range (tolerant coedges keep theirs) or has no B-spline form. Failures are absorbed
// coedge by coedge.
XTORV2K_EXPORT void trimCoedgePCurvesToEdge(EDGE* edge);
