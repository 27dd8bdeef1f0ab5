#pragma once
// The kernel's consistency check of entities.
#include "veltorv/outcome.h"
#include "veltorv/veltorv_export.h"

class ENTITY;
class ENTITY_LIST;

// Checks the entity and everything below it (a body, lump, shell, face, loop, wire, coedge, edge
// or vertex) and adds each faulty entity, once, to faulty when it is given:
// - a face without surface;
// - a coedge whose ring does not close, whose neighbours do not point back at it or whose owner
//   is not its loop or wire, that does not end where the next one starts, that has no edge, or
//   that its edge's partner ring does not hold;
// - an edge whose curve does not reach its vertices at the ends of its range (within the larger
//   of VELresabs and their tolerances);
// - a vertex without point.
// The outcome is good when the check ran, faults or not. Fails for a null or dead entity
// (NullInput, NotLive) and other kinds (WrongType), adding nothing.
VELTORV_EXPORT outcome api_check_entity(ENTITY* entity, ENTITY_LIST* faulty = nullptr);
