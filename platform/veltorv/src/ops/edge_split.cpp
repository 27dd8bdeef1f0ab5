/*
 * Splits a plain edge by making a vertex at the given point and passing it to the kernel's
 * splitter, once tolerant edges and coedges have been refused.
 */
#include "ops/edge_split.h"

#include <vector>

#include "ops/ops_errors.h"
#include "topology/topology_walk.h"
#include "veltorv/APOINT.h"
#include "veltorv/COEDGE.h"
#include "veltorv/EDGE.h"
#include "veltorv/TCOEDGE.h"
#include "veltorv/TEDGE.h"
#include "veltorv/VERTEX.h"
#include "veltorv/error_system.h"
#include "veltorv/sg_split_edge.h"

namespace veltorv::detail {

VERTEX* split_edge_at(EDGE* edge, double e, const VELposition& pos) {
  if (is_TEDGE(edge)) fail(ApiError::NotImplemented);
  std::vector<COEDGE*> coedges;
  edge_coedges(edge, coedges);
  for (const COEDGE* c : coedges) {
    if (is_TCOEDGE(c)) fail(ApiError::NotImplemented);
  }
  // Allocation waits until both refusals are past, so a rejected edge is left untouched.
  VERTEX* vertex = allocated(new VERTEX(allocated(new APOINT(pos.x(), pos.y(), pos.z()))));
  sg_split_edge_at_vertex(edge, vertex, e);
  return vertex;
}

}  // namespace veltorv::detail
