#pragma once
// Replacing an edge by a tolerant edge.
#include "veltorv/outcome.h"
#include "veltorv/veltorv_export.h"

class EDGE;
class TEDGE;

// Replaces edge by a new TEDGE on the same vertices, curve, sense, convexity and stored range,
// and each of its coedges by a TCOEDGE with the same sense, neighbours, owner, parameter curve
// and parameter range, in every face and wire that uses it. The tolerance is the largest
// distance found between the edge curve and, at sample points, each coedge's parameter curve on
// its face's surface, the face's surface itself, and the edge's vertices. The attributes of the
// edge and coedges are told of the replacement (notify_to_tolerant), then the old edge and
// coedges are lost. A TEDGE is handed back as it is. Fails with ApiError::NullInput, NotLive or
// WrongType for a null, dead or non-edge entity (tedge untouched).
VELTORV_EXPORT outcome api_replace_edge_with_tedge(EDGE* edge, TEDGE*& tedge);
