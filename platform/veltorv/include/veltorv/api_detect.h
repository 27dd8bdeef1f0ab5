#pragma once
// Finding what is too small in a body: short edges, sliver faces, and the tolerance to judge by.
#include "veltorv/outcome.h"
#include "veltorv/veltorv_export.h"

class BODY;
class ENTITY_LIST;

// The length below which a body's features count as slivers: ten times VELresabs, or the largest
// tolerance of its tolerant edges and vertices when that is larger. Raises NullInput or NotLive
// through the kernel's error system for a null or dead body.
VELTORV_EXPORT double determine_sliver_tolerance(BODY* body);

// Appends to edges every edge of the body shorter than tolerance (its curve's length over its
// range; an edge without curve has length 0), in kernel order. replace is accepted for callers
// that pass it: nothing is replaced here, whatever it holds. Fails for a null, dead or non-body
// entity and a tolerance that is not a positive number, appending nothing. The options are not
// used.
VELTORV_EXPORT outcome api_detect_short_edges(BODY* body, ENTITY_LIST& edges, double tolerance, int replace = 0,
                                              void* options = nullptr);

// Appends to faces every face of the body narrower than tolerance on average: its area
// (api_ent_area) is less than tolerance times half its boundary's length. A face whose area cannot
// be measured is passed over. replace and the options are accepted and not used; nothing is
// changed. Fails as api_detect_short_edges.
VELTORV_EXPORT outcome api_detect_sliver_faces(BODY* body, ENTITY_LIST& faces, double tolerance, int replace = 0,
                                               void* options = nullptr);
