#pragma once
// Replacing an edge by a tolerant edge.
#include "veltorv/outcome.h"
#include "veltorv/veltorv_export.h"

class EDGE;
class TEDGE;

// The gap of an edge: the largest distance found between its curve and each coedge's parameter
// curve on that coedge's face's surface at the same parameter (65 samples along its range, the
// maximum then sought between the samples round the three largest), between the curve and the
// face's surface itself (17 samples), and at its ends between the curve and its vertices. 0 for
// null or an edge without curve or finite range.
VELTORV_EXPORT double edge_gap(const EDGE* edge);

// Replaces edge by a new TEDGE on the same vertices, curve, sense, convexity and stored range,
// and each of its coedges by a TCOEDGE with the same sense, neighbours, owner, parameter curve
// and parameter range, in every face and wire that uses it. A tolerant coedge on a face carries
// its own parameter curve: one without gets the projection of the edge's curve (left without
// when the projection fails), also on surfaces whose plain coedges need none. The tolerance is
// the edge's gap (edge_gap) with those curves. The attributes of the edge and coedges are told of the replacement
// (notify_to_tolerant), then the old edge and coedges are lost. A TEDGE is handed back as it is.
// Fails with ApiError::NullInput, NotLive or WrongType for a null, dead or non-edge entity (tedge
// untouched).
VELTORV_EXPORT outcome api_replace_edge_with_tedge(EDGE* edge, TEDGE*& tedge);

// The way back: replaces the tolerant edge by a plain EDGE on the same vertices, curve, sense,
// convexity and stored range, and each TCOEDGE by a COEDGE with the same sense, neighbours, owner
// and parameter curve (its own range and 3D curve are dropped). The attributes are told
// (notify_from_tolerant) and the tolerant entities lost. Fails with NullInput, NotLive or
// WrongType (also for an edge that is not tolerant); edge is written only on success.
VELTORV_EXPORT outcome api_replace_tedge_with_edge(TEDGE* tedge, EDGE*& edge);
