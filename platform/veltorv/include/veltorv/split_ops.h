#pragma once
// Splitting edges at their curves' discontinuities, trimming edge curves to their edges, and
// cutting a face along a parameter line at a fraction of its parameter range.
#include "veltorv/outcome.h"
#include "veltorv/veltorv_export.h"

class EDGE;
class ENTITY_LIST;
class FACE;

// Splits the edge at every parameter strictly inside its range (by more than VELresabs along the
// curve from either end) where its curve is only C^(order-1) (curve::all_discontinuities with
// order: 1 corners, 2 curvature breaks), each at a new vertex on the curve there (tolerant with
// tolerance 0 on a tolerant edge). The edge keeps the first piece; new_edges receives the other
// pieces in order along the edge. An edge without such parameters is left alone. Fails with the
// usual input errors, and BadArgument for an edge without curve or an order below 1.
VELTORV_EXPORT outcome api_split_edge_at_disc(EDGE* edge, ENTITY_LIST& new_edges, int order = 1,
                                              const void* options = nullptr);

// Gives the edge its curve cut down to the edge's range (a new curve entity over the subset);
// an edge whose curve already ends at its range, or that has no curve or no finite range, keeps
// it. Raises its errors: run it inside an API block.
VELTORV_EXPORT void trim_edge_geom(EDGE* edge);

// Cuts the face along the parameter line u = const (direction 1) or v = const (direction 0) at
// the given fraction of the face's parameter range in that direction, as
// sg_split_face_along_line cuts it; the second argument is accepted for callers that pass it.
VELTORV_EXPORT outcome api_split_face(FACE* face, int direction, int unused, double fraction,
                                      const void* options = nullptr);
