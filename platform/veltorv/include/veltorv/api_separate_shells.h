#pragma once
// Taking the shells and lumps of a body apart, for builders that put faces into shells and want
// every shell to stand alone.
#include "veltorv/outcome.h"
#include "veltorv/veltorv_export.h"

class BODY;
class ENTITY_LIST;

// Gives every shell a lump of its own: the shells after the first of each lump move, in order,
// into new lumps that follow it in the body's lump chain. Nothing changes in a body whose lumps
// hold one shell each. Fails for a null, dead or non-body entity.
VELTORV_EXPORT outcome separate_body_shells(BODY* body);
// Gives every lump a body of its own: the lumps after the first move, in order, into new bodies
// (with the body's transformation, when it has one), which are added to bodies. Fails for a
// null, dead or non-body entity.
VELTORV_EXPORT outcome separate_body_lumps(BODY* body, ENTITY_LIST& bodies);
