#pragma once
// How a body is put together: where it is manifold, and its connected pieces.
#include "veltorv/outcome.h"
#include "veltorv/veltorv_export.h"

class BODY;
class ENTITY_LIST;

// The number of lists in each of api_manifold_class's non-manifold arrays.
constexpr int kManifoldClassLists = 3;

// Sorts the body's edges and vertices by whether the body is manifold there. Topological only:
// - an edge is non-manifold when more than two face coedges use it, when face and wire coedges
//   use it together, or when its two face coedges run the same way;
// - a vertex is non-manifold when the face coedges around it fall into more than one fan (fans
//   join through the next and previous coedges of a loop and through the coedges of one edge),
//   when wire edges meet faces there, or when more than two wire ends meet there.
// The arrays are handed back made with new[]; the caller releases each with delete[], which also
// destroys its lists. On success:
// - lump_faces and lump_wires hold one list per lump of the body, in the lump chain: the lump's
//   faces, respectively the edges of the lump's wires (null for a body without lumps);
// - manifold_edges and manifold_vertices (the caller's lists) receive the other edges and
//   vertices;
// - nonmanifold_edges holds kManifoldClassLists lists: [0] every non-manifold edge, [1] those
//   used by too many or by both kinds of coedges, [2] those whose two face coedges run the same
//   way;
// - nonmanifold_vertices likewise: [0] every non-manifold vertex, [1] those with several fans of
//   faces, [2] those where wires meet faces or branch.
// Every list is in kernel order (api_get_edges, api_get_vertices of the body). A null or dead body
// fails (NullInput, NotLive), another kind of entity too (WrongType); the outputs are untouched.
VELTORV_EXPORT outcome api_manifold_class(BODY* body, ENTITY_LIST*& lump_faces, ENTITY_LIST*& lump_wires,
                                          ENTITY_LIST& manifold_edges, ENTITY_LIST& manifold_vertices,
                                          ENTITY_LIST*& nonmanifold_edges, ENTITY_LIST*& nonmanifold_vertices);

// Splits the body into its connected pieces: its lumps grouped by shared vertices. The first
// piece (the group of the first lump) stays in the body, which is bodies[0]; every other group
// moves into a new body, in lump-chain order, which gets a copy of the body's transformation.
// The body's own wires (BODY::wire) stay with it; attributes stay on the body. A body of one
// piece (or without lumps) gives n = 1 and itself. bodies is made with new[] and released by the
// caller with delete[]. In an API block: a failure moves nothing and leaves n and bodies
// untouched. A null or dead body fails (NullInput, NotLive), another kind of entity too
// (WrongType).
VELTORV_EXPORT outcome api_separate_body(BODY* body, int& n, BODY**& bodies);
