#pragma once
// The box of a list of entities.
#include "veltorv/outcome.h"
#include "veltorv/veltorv_export.h"

class BODY;
class ENTITY_LIST;
class VELtransf;
class VELbox;
class WCS;

// A box in model space (or, with wcs, in that system's coordinates) that holds every listed
// entity: bodies, lumps, shells, faces, loops, wires, coedges, edges and vertices, each with
// everything below it, placed by the transformation of the body that owns it. A face is bounded
// through its surface over the parameter box of its coedges' parameter curves (a face without
// loops over its surface's whole range), an edge through its curve over its range, a vertex by
// its point. box_mode 0 is the only mode. Fails, with box untouched, for an empty list or a list
// that holds a null or dead entity (ApiError::BadArgument, NullInput, NotLive), an entity of
// another kind (WrongType), another box mode (BadArgument), and entities that bound nothing
// finite, such as a face without loops on an infinite surface (BadArgument).
VELTORV_EXPORT outcome api_get_entity_box(const ENTITY_LIST& entities, WCS* wcs, int box_mode, VELbox& box);

// The box of the body (its faces, edges and vertices as api_get_entity_box bounds them) in the
// body's own space moved by transform when one is given; the body's own transformation is not
// applied (callers pass it). box_mode 0 is the only mode. Raises its errors through the kernel's
// error system (NullInput, NotLive, WrongType, BadArgument as api_get_entity_box): run it in an
// exception or API block.
VELTORV_EXPORT VELbox get_body_box(BODY* body, const VELtransf* transform = nullptr, int box_mode = 0);
