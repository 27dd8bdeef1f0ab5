#pragma once
// The kernel's clean-up of entities.
#include "veltorv/outcome.h"
#include "veltorv/veltorv_export.h"

class ENTITY_LIST;

// Cleans the listed entities up where that leaves a sound body. What it removes now is scar
// edges: an edge whose two coedges (and no others) lie in one loop of a face.
// - A spike (the two coedges follow each other: the loop runs out along the edge and straight
//   back) goes with the vertex at its tip; the loop closes the gap.
// - A slit (the coedges apart in the loop) is cut out and the loop splits in two loops of the
//   face, when the face's surface is periodic in neither direction. On a periodic surface such an
//   edge is the face's seam and stays.
// An edge that carries a no-merge attribute (NO_MERGE_ATTRIB), or would leave a loop without
// coedges, stays; so does every entity that is not such an edge. Null and dead entries are passed
// over. Runs in an API block; the outcome is a success also when nothing was removed.
VELTORV_EXPORT outcome api_clean_list_of_entities(const ENTITY_LIST& entities);
