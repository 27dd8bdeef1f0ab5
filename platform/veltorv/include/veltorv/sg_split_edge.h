#pragma once
// Splitting an edge at a vertex.
#include "veltorv/veltorv_export.h"

class EDGE;
class ENTITY_LIST;
class VERTEX;

// Splits edge at edge parameter param (strictly inside its range by more than VELresnor) at
// vertex: the edge keeps the part from its start to the vertex and a new edge (a TEDGE with the
// same tolerance for a tolerant edge) takes the rest, on the same curve. Each coedge gains a
// piece on the new edge next to it in its loop or wire (after it for a forward coedge, before it
// for a reversed one), with the same sense, owner and parameter curve; a tolerant coedge's own
// range is divided in proportion. The new coedges are appended to new_coedges when given.
// Attributes are told of the split (notify_split). Answers the new edge. A vertex that is not
// live, null or no vertex, an edge without finite range, or a parameter outside it raises
// ApiError::NullInput, NotLive, WrongType or BadArgument (sys_error); call inside an API block.
// The last argument is accepted for callers that pass the kernel's usual 0 and is not used.
VELTORV_EXPORT EDGE* sg_split_edge_at_vertex(EDGE* edge, VERTEX* vertex, double param,
                                             ENTITY_LIST* new_coedges = nullptr, bool unused = false);
// The same at the parameter of the vertex's foot point on the edge's curve.
VELTORV_EXPORT EDGE* sg_split_edge_at_vertex(EDGE* edge, VERTEX* vertex, ENTITY_LIST* new_coedges = nullptr,
                                             bool unused = false);
