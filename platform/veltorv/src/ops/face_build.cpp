/*
 * Builds a face that covers a rectangle of a surface's parameters, on a new plane or on a copy of
 * a spline surface. Both entry points check their input, make the SURFACE entity and hand it with
 * a parameter box to BoxFaceBuilder. The builder turns corners into vertices, sides into edges and
 * coedges with straight parameter curves, and links the coedges into one loop. Corners and
 * vertices must exist before a side is made, since sides refer to them by index. A failure raised
 * during the build reaches the caller as a failed outcome or a null face.
 */
#include "veltorv/face_build.h"

#include <array>
#include <cmath>
#include <memory>
#include <vector>

#include "ops/ops_errors.h"
#include "veltorv/APOINT.h"
#include "veltorv/COEDGE.h"
#include "veltorv/CURVE.h"
#include "veltorv/EDGE.h"
#include "veltorv/FACE.h"
#include "veltorv/LOOP.h"
#include "veltorv/PCURVE.h"
#include "veltorv/PLANE.h"
#include "veltorv/SURFACE.h"
#include "veltorv/VERTEX.h"
#include "veltorv/api_block.h"
#include "veltorv/bs2_curve.h"
#include "veltorv/curve.h"
#include "veltorv/error_system.h"
#include "veltorv/pcurve.h"
#include "veltorv/plane.h"
#include "veltorv/spline.h"
#include "veltorv/surface.h"

namespace {

using veltorv::detail::allocated;
using veltorv::detail::fail;

bool isFiniteValue(double x) { return std::isfinite(x); }

// One side of the parameter box, in loop order: from one corner to the next.
struct Side {
  // Corner indices run anticlockwise in (u, v): 0 is (u0, v0), 1 is (u1, v0), 2 is (u1, v1) and 3
  // is (u0, v1).
  int from;
  int to;
  bool alongU;  // a line of constant v (running in u), else of constant u
};

// Meant for one build, since seam_ keeps its edge afterwards. eq_ refers into the SURFACE entity,
// which must outlive the builder.
class BoxFaceBuilder {
public:
  BoxFaceBuilder(SURFACE* sf, const VELpar_box& box) : sf_(sf), eq_(sf->equation()), box_(box) {}

  FACE* build() {
    const bool closedU = eq_.closed_u();
    const bool closedV = eq_.closed_v();
    FACE* face = allocated(new FACE(nullptr, nullptr, sf_, FORWARD));
    // A surface closed both ways, such as a full torus, has no border, so its face gets no loop.
    // Past this point at most one direction is closed, which is why a single seam_ is enough.
    if (closedU && closedV) return face;
    const double u0 = box_.u_range().start_pt(), u1 = box_.u_range().end_pt();
    const double v0 = box_.v_range().start_pt(), v1 = box_.v_range().end_pt();
    corners_ = {VELpar_pos(u0, v0), VELpar_pos(u1, v0), VELpar_pos(u1, v1), VELpar_pos(u0, v1)};
    makeCornerVertices();
    // Anticlockwise in (u, v); seen from the normal side that is anticlockwise only when the
    // parameters are right-handed.
    std::vector<Side> sides = {{0, 1, true}, {1, 2, false}, {2, 3, true}, {3, 0, false}};
    if (eq_.left_handed_uv()) {
      sides = {{0, 3, false}, {3, 2, true}, {2, 1, false}, {1, 0, true}};
    }
    std::vector<COEDGE*> ring;
    for (const Side& side : sides) {
      // The two sides of a closed direction are the seam: one edge, used once each way.
      if ((side.alongU && closedV) || (!side.alongU && closedU)) {
        ring.push_back(seamCoedge(side));
      } else {
        ring.push_back(sideCoedge(side));
      }
    }
    LOOP* loop = allocated(new LOOP(nullptr, nullptr));
    // The remainder joins the last coedge to the first, so with four sides coedge 3 is followed by
    // coedge 0.
    for (std::size_t i = 0; i < ring.size(); ++i) {
      ring[i]->set_next(ring[(i + 1) % ring.size()]);
      ring[(i + 1) % ring.size()]->set_previous(ring[i]);
      ring[i]->set_loop(loop);
    }
    loop->set_start(ring.front());
    face->set_loop(loop);
    loop->set_face(face);
    return face;
  }

private:
  void makeCornerVertices() {
    for (int i = 0; i < 4; ++i) {
      const VELposition p = eq_.eval_position(corners_[i]);
      VERTEX* shared = nullptr;
      // Corners that meet in space share one vertex. On a full cylinder closed in v, corner 2
      // reuses the vertex of corner 1 and corner 3 that of corner 0; at an apex a whole side
      // shrinks to one vertex.
      for (int j = 0; j < i; ++j) {
        if (same_point(p, eq_.eval_position(corners_[j]), VELresabs)) shared = vertices_[j];
      }
      vertices_[i] = shared != nullptr ? shared : allocated(new VERTEX(allocated(new APOINT(p))));
    }
  }

  // The curve of a side (running in the increasing parameter) and the range it covers; null when
  // the side collapses into a point.
  curve* sideLine(const Side& side, VELinterval& range) const {
    const VELpar_pos& a = corners_[side.from];
    const VELpar_pos& b = corners_[side.to];
    if (side.alongU) {
      // The range must increase even when the side runs downwards: side 2 to 3 of a box with u in
      // [0, 10] still gets [0, 10]. The caller owns the returned curve.
      range = VELinterval(std::min(a.u, b.u), std::max(a.u, b.u));
      return eq_.u_param_line(a.v);
    }
    range = VELinterval(std::min(a.v, b.v), std::max(a.v, b.v));
    return eq_.v_param_line(a.u);
  }

  bool increasing(const Side& side) const {
    const VELpar_pos& a = corners_[side.from];
    const VELpar_pos& b = corners_[side.to];
    return side.alongU ? b.u > a.u : b.v > a.v;
  }

  EDGE* makeEdge(const Side& side) {
    VELinterval range;
    std::unique_ptr<curve> line(sideLine(side, range));
    const bool up = increasing(side);
    // The edge runs with its curve, from the low parameter to the high one, whichever way the side
    // goes. Side 2 to 3 therefore gets an edge from corner 3 to corner 2, and its coedge is
    // REVERSED.
    VERTEX* low = vertices_[up ? side.from : side.to];
    VERTEX* high = vertices_[up ? side.to : side.from];
    CURVE* geometry = nullptr;
    // A side no longer than VELresabs counts as collapsed as well. Its edge has no curve but keeps
    // the parameter range, because the side still has extent in (u, v).
    if (line != nullptr && line->length(range.start_pt(), range.end_pt()) > VELresabs) {
      geometry = allocated(make_curve(*line));
    }
    return allocated(new EDGE(low, high, geometry, FORWARD, kEdgeConvexityUnknown, &range));
  }

  COEDGE* coedgeOn(EDGE* edge, const Side& side) {
    const bool up = increasing(side);
    COEDGE* coedge = allocated(new COEDGE(edge, up ? FORWARD : REVERSED, nullptr, nullptr));
    // A reversed coedge runs over the negated edge range. For side 2 to 3 with u in [0, 10] that
    // is [-10, 0], so -10 maps to corner 2 and 0 to corner 3, and the line follows the side's
    // direction.
    const VELinterval range = coedge->param_range();
    bs2_curve line = bs2_curve_make_line(corners_[side.from], corners_[side.to], range.start_pt(), range.end_pt());
    if (line == nullptr) fail(veltorv::ApiError::Failed);
    coedge->set_geometry(allocated(new PCURVE(pcurve(line, 0.0, eq_))));
    return coedge;
  }

  COEDGE* sideCoedge(const Side& side) { return coedgeOn(makeEdge(side), side); }

  COEDGE* seamCoedge(const Side& side) {
    // The first seam side makes the edge; the opposite side runs the other way in the loop and so
    // gets a coedge of opposite sense on the same edge.
    if (seam_ == nullptr) {
      seam_ = makeEdge(side);
      return coedgeOn(seam_, side);
    }
    COEDGE* coedge = coedgeOn(seam_, side);
    return coedge;
  }

  SURFACE* sf_;
  const surface& eq_;
  VELpar_box box_;
  std::array<VELpar_pos, 4> corners_{};
  std::array<VERTEX*, 4> vertices_{};
  EDGE* seam_ = nullptr;
};

}  // namespace

outcome api_face_plane(const VELposition& root, double width, double height, const VELvector* normal,
                       FACE*& face) {
  FACE* madeFace = nullptr;
  API_BEGIN
    if (!isFiniteValue(width) || !isFiniteValue(height) || width <= 0.0 || height <= 0.0 || !isFiniteValue(root.x()) ||
        !isFiniteValue(root.y()) || !isFiniteValue(root.z()))
      fail(veltorv::ApiError::BadArgument);
    // A normal that is null, not finite or of zero length is no error: the plane then faces along
    // +z.
    VELunit_vector n(0.0, 0.0, 1.0);
    if (normal != nullptr && isFiniteValue(normal->x()) && isFiniteValue(normal->y()) && isFiniteValue(normal->z()) &&
        normal->len() > 0.0)
      n = VELunit_vector(*normal);
    SURFACE* sf = allocated(new PLANE(root, n));
    // The root is the centre of the face: width 10 and height 4 give u in [-5, 5] and v in [-2,
    // 2].
    const VELpar_box box(VELinterval(-0.5 * width, 0.5 * width), VELinterval(-0.5 * height, 0.5 * height));
    madeFace = BoxFaceBuilder(sf, box).build();
  API_END
  if (result.ok()) face = madeFace;
  return result;
}

FACE* make_face_spline(const spline& sf, const curve* const*, const VELpar_box* box) {
  if (sf.sur() == nullptr) return nullptr;
  VELpar_box range = sf.param_range();
  if (box != nullptr) range = *box;
  // The builder evaluates the surface at the box corners, so an unbounded or empty range cannot be
  // built.
  if (!range.finite() || range.empty()) return nullptr;
  FACE* madeFace = nullptr;
  API_BEGIN
    std::unique_ptr<surface> copy(sf.copy_surf());
    // The limit is applied to the copy, which leaves the caller's spline as it was.
    if (box != nullptr) copy->limit(*box);
    SURFACE* entity = allocated(make_surface(*copy));
    madeFace = BoxFaceBuilder(entity, range).build();
  API_END
  return result.ok() ? madeFace : nullptr;
}
