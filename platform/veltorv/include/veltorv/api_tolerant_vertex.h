#pragma once
// Tolerant vertices: measuring how far the geometry around a vertex misses its point, and
// replacing a vertex by a TVERTEX that covers the gap.
//
// The gap of a vertex is the largest of these distances from its point:
//   - for each edge at the vertex (its listed edges and the edges of the coedge fans around it)
//     that has a curve: the distance to the curve's point at the end of the edge's curve range
//     that belongs to this vertex (both ends for an edge that starts and ends here); when the
//     edge has no finite, non-empty range, the distance to the curve's foot point;
//   - for each face of a coedge at the vertex that has a surface: the distance to the surface's
//     foot point.
// A vertex without point, or without edges and faces with geometry, has gap 0.
//
// Both functions run in an API block (a failure changes nothing). A null vertex or list entry
// fails with ApiError::NullInput, a dead one with NotLive, an entity that is no vertex (or, for
// the replacement, a vertex that is tolerant already) with WrongType.
#include "veltorv/outcome.h"
#include "veltorv/veltorv_export.h"

class ENTITY;
class ENTITY_LIST;
class TVERTEX;
class VERTEX;

// The gap of the vertex as defined above (outside any API block; 0 for null).
VELTORV_EXPORT double vertex_gap(const VERTEX* vertex);

// Replaces the plain vertex in all its edges by a new TVERTEX on the same point, with the same
// edge references, and with the vertex's gap as its tolerance, never below VELresabs. The old
// vertex's attributes are offered to the new one (notify_to_tolerant) and the old vertex is lost.
// tvertex receives the new vertex (only on success).
VELTORV_EXPORT outcome api_replace_vertex_with_tvertex(VERTEX* vertex, TVERTEX*& tvertex);

// Checks each vertex of the list, in list order, against tol:
//   - a plain vertex whose gap exceeds tol is bad: it is replaced as by
//     api_replace_vertex_with_tvertex; bad_vertices receives the old vertex and new_vertices the
//     TVERTEX, at the same position in both lists. The old vertex is lost (freed when the
//     outermost API block ends), so its pointer only names it and must not be followed;
//   - a TVERTEX whose gap exceeds both tol and its tolerance is bad too: its tolerance is raised
//     to the gap; it goes into bad_vertices but not into new_vertices.
// worst_entity and worst_error receive the checked vertex with the largest gap and that gap
// (the entity after any replacement); a list without vertices gives null and -1.0. With
// stop_immediately the check ends after the first bad vertex. The outputs are written only on
// success; the lists are appended to. A negative or non-finite tol fails with BadArgument.
VELTORV_EXPORT outcome api_check_vertex_errors(const ENTITY_LIST& vertices, ENTITY_LIST& bad_vertices,
                                               ENTITY*& worst_entity, double& worst_error, double tol,
                                               bool stop_immediately, ENTITY_LIST& new_vertices);
