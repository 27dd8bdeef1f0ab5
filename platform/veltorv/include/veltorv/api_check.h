#pragma once
// The kernel's consistency check of entities.
#include "veltorv/outcome.h"
#include "veltorv/veltorv_export.h"

class ENTITY;
class ENTITY_LIST;
class insanity_list;

// Checks the entity and everything below it (a body, lump, shell, face, loop, wire, coedge, edge
// or vertex) and names every fault it finds as an insanity (veltorv/insanity_list.h) on the
// entity where it is found, in the order found:
// - structure: a chain of lumps, shells, faces, loops or wires that runs in a circle (5); an
//   entity that does not point back at its owner (6); a loop without coedges (7) or whose
//   coedges do not come back to its start (8); a coedge whose next or previous does not point
//   back at it (9; not in wires, whose coedges link round their vertices), that does not meet
//   its neighbour (10: in a loop, its end is not the next one's start; in a wire, its next or
//   previous does not meet it at the vertex between them), or that has no edge (3); an edge
//   without a vertex (4) or whose partner ring is open, runs in a circle, holds another edge's
//   coedge or misses one of the edge's coedges (11); a vertex that lists an edge not at it (12)
//   or whose list does not reach every edge at it through the coedges round it (13); a shell of
//   single-sided faces that does not use each of its edges as often with it as against it (20,
//   on the edge); a geometry entity with fewer uses than the references to it (21);
// - geometry: a face without surface (1); a vertex without point (2) or at a position that is not
//   finite (22), or farther from the curve of one of its edges than the edge's tolerance (14); an
//   edge without a finite range (15) or whose curve at the ends of its range is farther from its
//   vertices than its tolerance (16); a coedge whose edge strays from its face's surface by more
//   than the edge's tolerance inside its range (23); a coedge's parameter curve whose image strays from the
//   edge's curve by more than VELresfit or the edge's tolerance (17), that does not cover the
//   coedge's range (not periodic, by more than the edge's tolerance along the edge; 18); a
//   loop that wraps round its closed surface more than once in a direction (19).
// An edge's tolerance is the largest of its own, its vertices' and VELresabs. Coedges without
// parameter curves are not faults (the kernel makes them when asked).
// list is set to a new list (the caller deletes it) when there is a fault, otherwise to null.
// The outcome is good when the check ran, faults or not. Fails for a null or dead entity
// (NullInput, NotLive) and other kinds (WrongType), listing nothing.
VELTORV_EXPORT outcome api_check_entity(ENTITY* entity, insanity_list*& list);

// The same check; each entity where a fault was found is added once to faulty when it is given.
VELTORV_EXPORT outcome api_check_entity(ENTITY* entity, ENTITY_LIST* faulty = nullptr);
