#pragma once
// Cleaning topology: taking away the edges and vertices that a body's faces do not need.
#include "veltorv/outcome.h"
#include "veltorv/veltorv_export.h"

class BODY;
class ENTITY;
class ENTITY_LIST;

// Options of the clean-up; none are defined, callers pass null.
class clean_options;

// Cleans a body, lump, shell or face, repeating until nothing changes:
// - a scribe edge (both coedges in one loop, one after the other, so that it ends in a vertex
//   that no other edge uses) goes with that vertex; a loop left empty goes too;
// - a bridge edge (both coedges in one loop, not one after the other, on the same place of the
//   surface, so not a seam) goes, and the loop falls into two;
// - two faces of one shell on the same surface (one SURFACE, or equal equations), facing the same
//   way, with the same sides, meet across an edge of exactly two coedges: the second face is
//   merged into the first across it;
// - a vertex where exactly two edges on the same curve (one CURVE, or equal equations) meet,
//   one ending where the other starts and every coedge of one next to a coedge of the other,
//   goes: the first edge takes over the second's range and far vertex, its coedges' parameter
//   curves joined with the neighbours'; when a parameter curve cannot be joined the vertex stays.
// For a face, the edges and vertices of its loops are examined and neighbours are merged into it.
// Edges, vertices and faces that carry a NO_MERGE_ATTRIB are never merged or removed, and
// tolerant edges and vertices are left as they are. Merged entities hand their attributes on
// (merge notification). Fails for a null or dead entity (NullInput, NotLive) and for other kinds
// (WrongType).
VELTORV_EXPORT outcome api_clean_entity(ENTITY* entity, clean_options* options = nullptr);
// api_clean_entity of a body (WrongType for other kinds).
VELTORV_EXPORT outcome api_clean_body(BODY* body, clean_options* options = nullptr);

// Removes the scar edges among the listed entities, where that leaves a sound body: a scribe edge
// (a spike out to a vertex of no other edge and back) with its tip, and a bridge (a slit through
// one loop over the same place of the surface, not a seam), which splits the loop in two. An
// edge that carries a NO_MERGE_ATTRIB, is tolerant, or would leave a loop without coedges stays;
// so does every entity that is not such an edge. Null and dead entries are passed over. The
// outcome is a success also when nothing was removed.
VELTORV_EXPORT outcome api_clean_list_of_entities(const ENTITY_LIST& entities);

// Removes every NO_MERGE_ATTRIB from the listed entities (null entries are passed over). Fails,
// removing nothing, when the list holds a dead entity (NotLive). The options are not used.
VELTORV_EXPORT outcome api_remove_no_merge_attrib(const ENTITY_LIST& entities, void* options = nullptr);
