#pragma once
// Transforming entities and folding a body's transformation into its geometry.
#include "veltorv/outcome.h"
#include "veltorv/veltorv_export.h"

class BODY;
class ENTITY;
class VELtransf;

// Transforms entity by transform, in an API block:
// - a body keeps its geometry and composes the transform into its transformation (TRANSFORM):
//   the body's old placement applies first, then transform. The attributes of all its entities
//   are told here, once: folding the transformation later moves nothing;
// - a curve, surface, point or transformation entity is changed itself;
// - any other topology entity has the geometry below it transformed (each piece once).
// Attributes are told (trans_owner). A null entity fails with ApiError::NullInput, a dead one
// with ApiError::NotLive, a singular transform (zero scale or determinant) with
// ApiError::BadArgument.
VELTORV_EXPORT outcome api_apply_transf(ENTITY* entity, const VELtransf& transform);

// Gives the body the transformation new_transform (none when null) without moving it: its
// geometry is transformed by the old transformation followed by the inverse of the new one, so
// that with null the old transformation is folded into every point, curve and surface. The
// model does not move, so attributes are not told of the change (only of coedges turned round,
// through reverse_owner). A change
// that mirrors turns the body's loops round, so that its faces stay consistent. Parameter curves
// keep their values (the surfaces keep their parameterisation) except where a mirrored surface's
// parameters run the other way; they follow it. negate is accepted for callers that pass it.
VELTORV_EXPORT outcome api_change_body_trans(BODY* body, const VELtransf* new_transform, bool negate = false);
