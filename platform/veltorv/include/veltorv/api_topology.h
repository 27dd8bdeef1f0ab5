#pragma once
// Topology queries and builders of the kernel.
//
// Kernel order. The listing functions give every entity once, in the order a walk from the
// given entity meets it: the lumps of a body in their chain; the shells of a lump in their chain;
// in a shell, its faces in the face chain and then its wires; in a face, its loops in the loop
// chain; in a loop or wire, its coedges from the loop's start (the wire's coedge) through next;
// at a coedge, its edge; at an edge, its start vertex and then its end vertex. A body's own wires
// come after its lumps.
// Entities above or beside the given one (the faces of an edge, the edges at a vertex) come from
// the coedges at it: the partner ring of an edge from its coedge, or the fans of coedges around a
// vertex, each coedge leading up to its loop, face, shell and lump, or to its wire.
//
// Every function runs in an API block and returns its outcome. The listing functions append to
// the caller's list (keeping what it held) only when they succeed. A null entity fails with
// ApiError::NullInput, a dead one with ApiError::NotLive, a kind the function cannot work on
// with ApiError::WrongType; bad arguments with ApiError::BadArgument.
#include "veltorv/outcome.h"
#include "veltorv/veltorv_export.h"

class BODY;
class EDGE;
class ENTITY;
class ENTITY_LIST;
class FACE;
class curve;

VELTORV_EXPORT outcome api_get_lumps(ENTITY* entity, ENTITY_LIST& lumps);
VELTORV_EXPORT outcome api_get_shells(ENTITY* entity, ENTITY_LIST& shells);
VELTORV_EXPORT outcome api_get_faces(ENTITY* entity, ENTITY_LIST& faces);
VELTORV_EXPORT outcome api_get_loops(ENTITY* entity, ENTITY_LIST& loops);
VELTORV_EXPORT outcome api_get_coedges(ENTITY* entity, ENTITY_LIST& coedges);
VELTORV_EXPORT outcome api_get_edges(ENTITY* entity, ENTITY_LIST& edges);
VELTORV_EXPORT outcome api_get_vertices(ENTITY* entity, ENTITY_LIST& vertices);
// For a body, lump or shell: the wires below it. For an edge or vertex: the wires that contain it.
VELTORV_EXPORT outcome api_get_wires(ENTITY* entity, ENTITY_LIST& wires);

// A wire body (body, lump, shell, wire) over the given edges, which must be free (no coedges)
// and connected in the given order: each edge starts or ends where the one before it ended.
// Each edge gets a coedge running so that the chain connects; a chain whose last coedge ends
// where the first starts is closed. One edge without curve on a single vertex makes an acorn.
VELTORV_EXPORT outcome api_make_ewire(int count, EDGE* edges[], BODY*& body);

// A sheet body from the given faces themselves: they are linked into one new shell of one new
// lump, of a new body, or of add_to's first lump when add_to is given. A face taken from another
// shell leaves it; where it shared edges or vertices with faces that stay there, it gets new ones
// of its own (same curves and points), so that both bodies stay sound.
VELTORV_EXPORT outcome api_mk_by_faces(BODY* add_to, int count, FACE* faces[], BODY*& body);

// Takes the face out of its body into a new body of its own (one lump, one shell), as
// api_mk_by_faces does for one face; a shell left without faces and wires goes, and so does a
// lump left without shells. A face without shell gets a body all the same.
VELTORV_EXPORT outcome api_unhook_face(FACE* face, BODY*& body);

// Removes the face from its body and deletes it (its loops and coedges go with it; edges and
// vertices that nothing else uses go too). The faces around it stay, open where they met it.
// Kernel errors are raised (sys_error): run it inside a kernel block.
VELTORV_EXPORT void sg_remove_face_from_body(FACE* face);

// Whether the face lies on a spline surface. False for null.
VELTORV_EXPORT bool is_spline_face(const FACE* face);

// A new edge over a copy of the curve, between new vertices at the ends of its parameter range
// (one vertex for a closed curve), forward, with that range stored. An infinite range fails with
// ApiError::BadArgument.
VELTORV_EXPORT outcome api_make_edge_from_curve(const curve& equation, EDGE*& edge);

// A deep copy of the body with its geometry and attributes (api_copy_entity).
VELTORV_EXPORT outcome api_copy_body(BODY* body, BODY*& copy);

// Clears the kept boxes (FACE::bound) of the faces at or below entity, as api_get_faces lists them,
// so that they are worked out again. Nothing for null or dead entities.
VELTORV_EXPORT void reset_boxes(ENTITY* entity);

// Non-zero when the body is a closed solid: it has faces, no wires and no double-sided faces, and
// every shell of every lump is topologically closed (SHELL::is_closed). 0 for null.
VELTORV_EXPORT int is_closed_solid_body(const BODY* body);
