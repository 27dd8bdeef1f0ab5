#pragma once
// Raw topology edits and queries of the healing passes: removing loops and faces, killing a face
// between its neighbours, the entities around a vertex, single-entity copies, surface-kind tests
// of faces and positions along coedges. The functions without an api_ prefix change entities
// through their set-methods (with backups) and raise their errors through the kernel's error
// system: run them inside an API block.
#include "veltorv/VELposition.h"
#include "veltorv/outcome.h"
#include "veltorv/veltorv_export.h"

class COEDGE;
class ENTITY;
class ENTITY_LIST;
class FACE;
class LOOP;
class VELtransf;
class VERTEX;

// Takes the loop out of its face's loop chain and loses it with its coedges (edges left without
// coedges go with them, as ENTITY::lose of a loop does). Nothing for null.
VELTORV_EXPORT void remove_loop(LOOP* loop);
// Takes the face out of its shell and loses it with its loops; an edge that another face still
// uses keeps that face's coedge as its own, one that no coedge uses any more goes, and so do
// vertices left without edges. The shell stays, also when it is left empty.
VELTORV_EXPORT outcome api_remove_face(FACE* face);
// The face killed between its neighbours: api_remove_face's work without a block of its own.
VELTORV_EXPORT void kf(FACE* face, int unused = 1);

// Adds the edges (the coedges) that meet the vertex, over every fan of coedges around it, each
// once: first the vertex's own edge references, then those reached through the coedges there.
VELTORV_EXPORT void sg_q_edges_around_vertex(VERTEX* vertex, ENTITY_LIST* edges);
VELTORV_EXPORT void sg_q_coedges_around_vertex(VERTEX* vertex, ENTITY_LIST* coedges);

// A copy of one entity without its neighbours: an edge (tolerant or not) with new vertices on
// new points at its vertices' positions, sharing its curve, with its sense, range and copied
// attributes but no coedge; a vertex on a new point. Null for other kinds, null or dead input.
VELTORV_EXPORT ENTITY* copy_single_entity(ENTITY* entity);

// Clears the kept boxes of the entity and everything below it.
VELTORV_EXPORT outcome api_reset_boxes(ENTITY* entity);

// Surface-kind tests of a face: 1 when its surface is of the kind, else 0 (also for a face
// without surface). A cylinder is a cone (is_conical_face answers 1 for it too).
VELTORV_EXPORT int is_planar_face(const FACE* face);
VELTORV_EXPORT int is_conical_face(const FACE* face);
VELTORV_EXPORT int is_cylindrical_face(const FACE* face);
VELTORV_EXPORT int is_spherical_face(const FACE* face);

// The coedge's start, end and middle positions in its own direction (transformed when given);
// the middle is the edge curve at the middle of the edge's range, or the middle of the two end
// points for an edge without curve.
VELTORV_EXPORT VELposition coedge_start_pos(const COEDGE* coedge, const VELtransf* transform = nullptr);
VELTORV_EXPORT VELposition coedge_end_pos(const COEDGE* coedge, const VELtransf* transform = nullptr);
VELTORV_EXPORT VELposition coedge_mid_pos(const COEDGE* coedge, const VELtransf* transform = nullptr);
