// The splitting functions of a body's periodic-split pre-processing: edges split at corners and
// curvature breaks, closed face edges split in two, edge curves trimmed, and skinned spline faces
// of three control points cut in half.
#include "util/tv_edgeutl.h"

#include "qirobase/QIROOptionUtils.h"
#include "qirotorvbase/Tv_OptionDoc.h"
#include "tplgy/tv_bodytag.h"
#include "tplgy/tv_edgetag.h"
#include "tplgy/tv_tagwalk.h"
#include "util/tv_healnotices.h"
#include "util/tv_kernelblock.h"
#include "veltorv/APOINT.h"
#include "veltorv/COEDGE.h"
#include "veltorv/CURVE.h"
#include "veltorv/EDGE.h"
#include "veltorv/ENTITY_LIST.h"
#include "veltorv/FACE.h"
#include "veltorv/LOOP.h"
#include "veltorv/SURFACE.h"
#include "veltorv/TEDGE.h"
#include "veltorv/TVERTEX.h"
#include "veltorv/VERTEX.h"
#include "veltorv/WIRE.h"
#include "veltorv/api_topology.h"
#include "veltorv/bs3_curve.h"
#include "veltorv/bs3_surface.h"
#include "veltorv/curve.h"
#include "veltorv/intcurve.h"
#include "veltorv/sg_split_edge.h"
#include "veltorv/skin_spl_sur.h"
#include "veltorv/spline.h"
#include "veltorv/split_ops.h"

using xtorv2k::detail::inApiBlock;
using xtorv2k::detail::inExceptionBlock;
using xtorv2k::detail::inLoggingBlock;

// Takes only edges whose curve is an intcurve backed by a degree 1 B-spline, a polyline that can
// have corners at its knots. Edges without geometry, or whose intcurve has no B-spline, stay as
// they are.
void splitEdgesAtCurveDiscontinuities(ENTITY* body) {
  ENTITY_LIST edges;
  if (!api_get_edges(body, edges).ok()) return;
  const int count = edges.count();
  for (int i = 0; i < count; ++i) {
    EDGE* edge = static_cast<EDGE*>(edges[i]);
    if (edge == nullptr || edge->geometry() == nullptr) continue;
    const curve& cu = edge->geometry()->equation();
    if (cu.type() != intcurve_type_number) continue;
    bs3_curve bs = static_cast<const intcurve&>(cu).cur();
    if (bs == nullptr || bs3_curve_degree(bs) != 1) continue;
    // Each split has its own block with the outcome checked inside, so an edge that cannot be
    // split does not stop the loop. The pieces go to a separate list, which leaves the one being
    // walked unchanged.
    inApiBlock([&] {
      ENTITY_LIST made;
      check_outcome(api_split_edge_at_disc(edge, made, 1, nullptr));
    });
  }
}

void splitAllEdgesAtDisc(ENTITY* body) {
  ENTITY_LIST edges;
  if (!api_get_edges(body, edges).ok()) return;
  const int count = edges.count();
  for (int i = 0; i < count; ++i) {
    EDGE* edge = static_cast<EDGE*>(edges[i]);
    if (edge == nullptr || edge->geometry() == nullptr) continue;
    const curve& cu = edge->geometry()->equation();
    std::size_t found = cu.all_discontinuities(2).size();
    // Order 2 breaks come before order 3 ones, and order is fixed before found is overwritten.
    // With none of order 2 and one of order 3, found is 0, order becomes 3, the second query sets
    // found to 1 and the edge is split at order 3.
    const int order = found > 0 ? 2 : 3;
    if (found == 0) found = cu.all_discontinuities(3).size();
    const COEDGE* coedge = edge->coedge();
    if (found == 0 || coedge == nullptr || coedge->owner() == nullptr) continue;
    if (coedge->owner()->identity(0) != WIRE_TYPE) continue;
    ENTITY_LIST made;
    splitEdgeAtDiscWithOptions(edge, order, made);
  }
}

bool splitEdgeAtDiscWithOptions(EDGE* edge, int order, ENTITY_LIST& newEdges) {
  if (edge == nullptr) return false;
  return inLoggingBlock([&] {
    int error = 0;
    outcome split(0);
    // The error is caught here and raised again through sys_error, so a raised error and a failed
    // outcome both leave through the logging block, whose result the caller gets.
    error = inExceptionBlock([&] { split = api_split_edge_at_disc(edge, newEdges, order, nullptr); });
    if (error != 0) sys_error(error);
    check_outcome(split);
  });
}

void splitEdgeAtMiddle(EDGE* edge) {
  if (edge == nullptr) return;
  const double at = edge->param_range().mid_pt();
  const VELposition pos = edge->mid_pos(true);
  APOINT* point = new APOINT(pos);
  // A tolerant edge gets a tolerant vertex, which starts at tolerance 0.0. The vertex carries the
  // position, while the split below needs the matching parameter.
  VERTEX* vertex = is_TEDGE(edge) ? static_cast<VERTEX*>(new TVERTEX(point, 0.0)) : new VERTEX(point);
  sg_split_edge_at_vertex(edge, vertex, at, nullptr, false);
}

void trimAndSplitClosedEdges(ENTITY* body) {
  ENTITY_LIST edges;
  api_get_edges(body, edges);
  const int count = edges.count();
  for (int i = 0; i < count; ++i) {
    EDGE* edge = static_cast<EDGE*>(edges[i]);
    if (edge == nullptr || edge->geometry() == nullptr || edge->coedge() == nullptr) continue;
    const ENTITY* owner = edge->coedge()->owner();
    // Closed means the same vertex at both ends, so pointers are compared, not positions. Edges
    // owned by a wire are not split here.
    if (owner == nullptr || owner->identity(0) != LOOP_TYPE || edge->start() != edge->end()) continue;
    splitEdgeAtMiddle(edge);
  }
  // Asked again so that the halves made above are trimmed too.
  api_get_edges(body, edges);
  const bool trimAll = QIROOptionUtils::GetBoolValue(Tv_OptionDoc::TrimAllEdgesAfterSplit);
  for (int i = 0; i < edges.count(); ++i) {
    EDGE* edge = static_cast<EDGE*>(edges[i]);
    if (edge == nullptr || edge->geometry() == nullptr) continue;
    const curve& cu = edge->geometry()->equation();
    // The test looks at the curve, not at the edge's ends: half of a circular edge is open, but a
    // circle is periodic, so that half is trimmed even with the option off.
    if (!trimAll && !cu.periodic() && !cu.closed()) continue;
    inApiBlock([&] { trim_edge_geom(edge); });
  }
}

void splitClosedSplineFaces(ENTITY* body) {
  ENTITY_LIST faces;
  if (!api_get_faces(body, faces).ok()) return;
  const int count = faces.count();
  for (int i = 0; i < count; ++i) {
    FACE* face = static_cast<FACE*>(faces[i]);
    if (face == nullptr || face->geometry() == nullptr) continue;
    const surface& sf = face->geometry()->equation();
    if (sf.type() != spline_type_number) continue;
    const spline& spl = static_cast<const spline&>(sf);
    if (spl.get_spl_sur().type() != skin_spl_sur::id()) continue;
    bs3_surface net = spl.sur();
    if (net == nullptr) continue;
    // Counts of control points (the kernel's pole queries answer masks of collapsed rows).
    FaceSplitNotice notice(face);
    // One cut per face at most: a net of 3 by 3 control points is split at 0.5 in the first
    // direction only, and a net without a count of 3 is not split.
    if (bs3_surface_ncu(net) == 3) {
      api_split_face(face, 1, 0, 0.5, nullptr);
    } else if (bs3_surface_ncv(net) == 3) {
      api_split_face(face, 0, 0, 0.5, nullptr);
    }
    notice.announce();
  }
}

bool Tv_PostProcessUtil::SplitWireEdgeAtDisc() {
  if (!body_->isWireBody()) return false;
  const int n = body_->getNumberOfWireEdges();
  outcome kept;
  for (int i = 0; i < n; ++i) {
    // Taken afresh: the pieces of earlier splits shift the indices.
    EDGE* edge = xtorv2k::detail::asEntity<EDGE>(body_->getWireEdgeAt(i));
    if (edge == nullptr) continue;
    ENTITY_LIST pieces;
    outcome split;
    // A split that raises leaves kept as it was, so the function answers with the outcome of the
    // last split that returned, not with a sum over all edges.
    if (inExceptionBlock([&] { split = api_split_edge_at_disc(edge, pieces, 1, nullptr); }) == 0) kept = split;
  }
  // A higher count shows that some edge was split; without new edges the vertex pass is not
  // needed.
  if (body_->getNumberOfWireEdges() > n) body_->remDuplVerticesByChangeVertGeom();
  return kept.ok();
}
