#pragma once
// Entity-list and unit services for the framework and other libraries, and the vertex helpers of
// the healing code's removal of duplicate vertices.
#include "qirobase/VELIResult.h"
#include "veltorv/TORV_STD_TYPE_OBJECT.h"
#include "xtorv2k/xtorv2k_export.h"

class ENTITY_LIST;
class VERTEX;

// Deletes, in one kernel call, every live entity of the list that is not a kernel group; groups
// (and dead pointers) stay untouched. The kernel's outcome is not inspected: the result is 0.
XTORV2K_EXPORT VELIResult DeleteEntityListProperly(ENTITY_LIST& list);

// Sets the framework's read unit from the kernel's save-file units (millimetres per model unit):
// the framework's model unit (4) when they are unknown (negative), otherwise the framework unit
// of that length, or no unit (0) when none has it.
XTORV2K_EXPORT void setTorvReadFileUnit();

// One entry of sortVerticesByDistance's array: a vertex and the square of its distance from the
// list's first vertex. Arrays of them come from the kernel's allocator; release with delete[].
struct QIROTvVertexDistance : public TORV_STD_TYPE_OBJECT {
  VERTEX* vertex = nullptr;
  double distanceSquared = 0.0;
};

// The list's vertices, one entry each, sorted by their squared distance from the first vertex
// (ties in the order the sort leaves them). maxTolerance receives the largest vertex tolerance,
// at least VELresabs. Null, with maxTolerance untouched, for an empty list, for a list holding an
// entity that is not a live vertex, and when the kernel has no memory.
XTORV2K_EXPORT QIROTvVertexDistance* sortVerticesByDistance(const ENTITY_LIST& vertices, double& maxTolerance);

// The largest of VELresabs and the tolerances of the vertices given (either may be null).
XTORV2K_EXPORT double maxVertexTolerance(const VERTEX* first, const VERTEX* second);
