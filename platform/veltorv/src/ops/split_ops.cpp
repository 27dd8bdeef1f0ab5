/*
 * Splits edges at curve discontinuities and faces along parameter lines, and cuts an edge's curve
 * down to the part in use. Edge splitting walks the breaks from start to end, each time cutting
 * the piece left over from the last cut. Face splitting turns a fraction of the face's parameter
 * box into a line of constant u or v and passes that on.
 */
#include "veltorv/split_ops.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "ops/ops_errors.h"
#include "veltorv/APOINT.h"
#include "veltorv/CURVE.h"
#include "veltorv/EDGE.h"
#include "veltorv/ENTITY_LIST.h"
#include "veltorv/FACE.h"
#include "veltorv/TEDGE.h"
#include "veltorv/TVERTEX.h"
#include "veltorv/VELpar_box.h"
#include "veltorv/VELtolerance.h"
#include "veltorv/VERTEX.h"
#include "veltorv/api_block.h"
#include "veltorv/curve.h"
#include "veltorv/entity_registry.h"
#include "veltorv/face_box.h"
#include "veltorv/sg_split_edge.h"
#include "veltorv/sg_split_face.h"

using veltorv::detail::allocated;
using veltorv::detail::fail;

using veltorv::detail::checkLive;

outcome api_split_edge_at_disc(EDGE* edge, ENTITY_LIST& new_edges, int order, const void*) {
  API_BEGIN
    checkLive(edge, is_EDGE);
    if (edge->geometry() == nullptr || order < 1) fail(veltorv::ApiError::BadArgument);
    const curve& cu = edge->geometry()->equation();
    const VELinterval range = edge->param_range();
    if (!range.finite() || !(range.length() > 0.0)) fail(veltorv::ApiError::BadArgument);
    // The discontinuities as edge parameters, in increasing order along the edge.
    std::vector<double> at;
    for (double t : cu.all_discontinuities(order)) {
      const double e = edge->curve_param(t);  // the map is its own inverse
      if (!(e > range.start_pt() && e < range.end_pt())) continue;
      // Breaks within VELresabs of an end, measured as length along the curve, are dropped so that
      // no sliver edge arises there.
      const double fromStart = std::fabs(cu.length(edge->curve_param(range.start_pt()), t, true));
      const double toEnd = std::fabs(cu.length(t, edge->curve_param(range.end_pt()), true));
      if (fromStart > VELresabs && toEnd > VELresabs) at.push_back(e);
    }
    // The order matters because each split returns the upper part and the next cut must lie in it.
    // Range 0 to 10 with breaks at 2 and 5 gives 0 to 2, 2 to 5 and 5 to 10; new_edges receives
    // the last two, not the original edge.
    std::sort(at.begin(), at.end());
    EDGE* piece = edge;
    for (double e : at) {
      const VELposition p = cu.eval_position(edge->curve_param(e));
      APOINT* point = allocated(new APOINT(p));
      VERTEX* vertex = is_TEDGE(piece) ? static_cast<VERTEX*>(allocated(new TVERTEX(point, 0.0)))
                                       : allocated(new VERTEX(point));
      EDGE* rest = sg_split_edge_at_vertex(piece, vertex, e);
      if (rest == nullptr) fail(veltorv::ApiError::Failed);
      new_edges.add(rest);
      piece = rest;
    }
  API_END
  return result;
}

void trim_edge_geom(EDGE* edge) {
  checkLive(edge, is_EDGE);
  if (edge->geometry() == nullptr) return;
  const curve& cu = edge->geometry()->equation();
  const VELinterval range = edge->curve_range();
  if (!range.finite() || !(range.length() > 0.0)) return;
  const VELinterval own = cu.param_range();
  // A curve already bounded to the edge's range is kept, while a periodic one goes on to subset
  // whatever its range.
  if (!cu.periodic() && own.finite() && std::fabs(own.start_pt() - range.start_pt()) <= VELresnor &&
      std::fabs(own.end_pt() - range.end_pt()) <= VELresnor) {
    return;
  }
  std::unique_ptr<curve> piece(cu.subset(range));
  if (piece == nullptr) fail(veltorv::ApiError::Failed);
  edge->set_geometry(allocated(make_curve(*piece)));
}

outcome api_split_face(FACE* face, int direction, int, double fraction, const void*) {
  API_BEGIN
    checkLive(face, is_FACE);
    if ((direction != 0 && direction != 1) || !std::isfinite(fraction)) fail(veltorv::ApiError::BadArgument);
    VELpar_box box;
    if (!sg_get_face_par_box(face, box)) fail(veltorv::ApiError::BadArgument);
    // Direction 1 holds u constant and direction 0 holds v. For direction 0, a v range of 2 to 6
    // and fraction 0.25 put the line at v = 3.
    const VELinterval along = direction == 1 ? box.u_range() : box.v_range();
    if (!along.finite()) fail(veltorv::ApiError::BadArgument);
    sg_split_face_along_line(face, direction, along.interpolate(fraction));
  API_END
  return result;
}
