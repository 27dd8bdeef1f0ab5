/*
 * Compares surfaces and B-spline curves within kernel tolerances, builds a cone from a line turned
 * about an axis, and refits a spline surface from its evaluators. isSameSurface requires equal
 * types before it casts and hands over to the comparison for that type. fitSplineSurface passes
 * the source as an untyped pointer to the evaluator callbacks, with a tolerance taken from the
 * face's edges. Nothing is kept between calls.
 */
#include "util/tv_surfutl.h"

#include <cmath>
#include <limits>

#include "qirobase/Gk_Def.h"
#include "qirobase/Gk_Func.h"
#include "veltorv/APOINT.h"
#include "veltorv/COEDGE.h"
#include "veltorv/EDGE.h"
#include "veltorv/FACE.h"
#include "veltorv/ENTITY_LIST.h"
#include "veltorv/VERTEX.h"
#include "veltorv/api_block.h"
#include "veltorv/api_topology.h"
#include "veltorv/bs3_curve_repair.h"
#include "veltorv/bs3_surface_fit.h"
#include "veltorv/cone.h"
#include "veltorv/error_system.h"
#include "veltorv/plane.h"
#include "veltorv/sphere.h"
#include "veltorv/spline.h"
#include "veltorv/straight.h"
#include "veltorv/torus.h"

namespace {

// For kernel vectors * is the cross product and % the dot product. Between unit vectors this
// length is the sine of their angle, so parallel and opposite both give 0.
double crossLength(const VELvector& a, const VELvector& b) { return (a * b).len(); }

VELvector unitOf(const VELvector& v) {
  const double length = v.len();
  return length > 0.0 ? v / length : v;
}

bool samePlane(const plane& a, const plane& b) {
  const VELvector na = a.normal();
  // Opposite normals differ by a vector of length 2, so one plane seen from its two sides counts
  // as two planes.
  if ((na - VELvector(b.normal())).len() > VELresnor) return false;
  return std::fabs((a.root_point() - b.root_point()) % na) < VELresabs;
}

bool sameCone(const cone& a, const cone& b) {
  const VELvector na = a.base_normal();
  const VELvector nb = b.base_normal();
  if (crossLength(na, nb) > VELresnor) return false;
  const VELvector offset = a.base_centre() - b.base_centre();
  // With na of unit length this is the distance between the two axes; a shift along the axis
  // passes here and is settled by the radii below.
  if (crossLength(offset, na) > VELresnor) return false;
  if (std::fabs(a.base_radius_ratio() - b.base_radius_ratio()) > VELresnor) return false;
  // Only an ellipse has a major direction to compare; at ratio 1 the base is a circle.
  if (a.base_radius_ratio() < 1.0 - VELresnor &&
      crossLength(unitOf(a.base_major_axis()), unitOf(b.base_major_axis())) > VELresnor) {
    return false;
  }
  if (std::fabs(a.cosine_angle() - b.cosine_angle()) > VELresnor) return false;
  // Opposed axes turn the sign of the sine for one and the same cone, so 0.5 and -0.5 then match
  // by their sum.
  const bool sameWay = na % nb > 0.0;
  const double sines = sameWay ? a.sine_angle() - b.sine_angle() : a.sine_angle() + b.sine_angle();
  if (std::fabs(sines) > VELresnor) return false;
  // The two base circles must lie on one cone: b's base is a's base moved by d along the axis.
  const double d = offset % na;
  // Example: radius 5 at height 3 against radius 2 at height 0, with sine equal to cosine, gives d
  // = 3 and 5 - 2 - 3 = 0: the same cone.
  const double radii = a.base_major_axis().len() - b.base_major_axis().len() -
                       d * a.sine_angle() / a.cosine_angle();
  return std::fabs(radii) <= VELresabs;
}

bool sameSphere(const sphere& a, const sphere& b) {
  return (a.centre() - b.centre()).len() <= VELresabs &&
         std::fabs(a.radius() - b.radius()) < VELresabs;
}

bool sameTorus(const torus& a, const torus& b) {
  return (a.centre() - b.centre()).len() <= VELresabs &&
         crossLength(a.normal(), b.normal()) <= VELresnor &&
         std::fabs(a.major_radius() - b.major_radius()) <= VELresabs &&
         std::fabs(a.minor_radius() - b.minor_radius()) < VELresabs;
}

// Evaluators of a surface for the kernel's procedural fit; data is the surface.
VELposition positionAt(double u, double v, const void* data) {
  return static_cast<const surface*>(data)->eval_position(VELpar_pos(u, v));
}

VELvector derivativeAt(double u, double v, const void* data, int which) {
  VELposition p;
  VELvector d1[2];
  VELvector d2[3];
  static_cast<const surface*>(data)->eval(VELpar_pos(u, v), p, d1, d2);
  // Second derivatives come as uu, uv, vv, so index 1 is the twist.
  return which < 2 ? d1[which] : d2[1];
}

VELvector uDerivativeAt(double u, double v, const void* data) { return derivativeAt(u, v, data, 0); }
VELvector vDerivativeAt(double u, double v, const void* data) { return derivativeAt(u, v, data, 1); }
VELvector twistAt(double u, double v, const void* data) { return derivativeAt(u, v, data, 2); }

// VELresfit, or a tenth of it when the face has an edge between distinct vertices that lie
// closer than half of it: a fit that loose could swallow such an edge.
double fitToleranceFor(FACE* face) {
  const double tol = VELresfit;
  if (face == nullptr) return tol;
  ENTITY_LIST coedges;
  api_get_coedges(face, coedges);
  coedges.init();
  for (ENTITY* entity = coedges.next(); entity != nullptr; entity = coedges.next()) {
    const COEDGE* coedge = static_cast<const COEDGE*>(entity);
    const EDGE* edge = coedge->edge();
    // A closed edge has no distance between its ends and would tighten the tolerance every time.
    if (edge == nullptr || edge->start() == nullptr || edge->end() == nullptr ||
        edge->start() == edge->end()) {
      continue;
    }
    const APOINT* a = edge->start()->geometry();
    const APOINT* b = edge->end()->geometry();
    if (a == nullptr || b == nullptr) continue;
    // With a VELresfit of 0.001, ends 0.0004 apart give 0.0001; one such edge decides for the
    // face.
    if ((a->coords() - b->coords()).len() < 0.5 * tol) return 0.1 * tol;
  }
  return tol;
}

bool endsMatch(const VELposition& p, const VELposition& q, double tol) { return (p - q).len() < tol; }

}  // namespace

surface* Tv_SurfApproxUtil::makeCone(straight* axis, curve* profile, Tv_Pt3 point,
                                     double* const normal) {
  if (profile == nullptr || axis == nullptr || profile->type() != straight_type_number) {
    return nullptr;
  }
  const straight& line = *static_cast<const straight*>(profile);
  const VELposition A = axis->root_point();
  const VELunit_vector D = axis->direction();
  const VELposition R = line.root_point();
  const VELunit_vector E = line.direction();
  const double c = E % D;
  double cosine = c;
  // Rounding can push c * c just above 1; the clamp keeps the root real.
  double sine = std::sqrt(std::max(0.0, 1.0 - c * c));
  // A profile line parallel to the axis, either way, is set to an exact cylinder.
  if (Gk_Func::equal(c, 1.0, Gk_Def::FuzzReal)) {
    cosine = 1.0;
    sine = 0.0;
  } else if (Gk_Func::equal(c, -1.0, Gk_Def::FuzzReal)) {
    cosine = -1.0;
    sine = 0.0;
  }
  const straight axisLine(A, D, 1.0);
  const VELposition P1 = axisLine.eval_position(1.0);
  VELposition F1, F2, F3;
  axisLine.point_perp(R, F1);
  line.point_perp(P1, F2);
  line.point_perp(A, F3);
  // The sign of the sine says whether the cone widens or narrows along the axis direction.
  const bool widens = (F2 - P1).len() > (F3 - A).len();
  // Sine and cosine end with equal signs when the cone widens and with opposite ones when it
  // narrows, whichever way the profile line runs. With the z axis from the origin and a line from
  // (1, 0, 0) along (0.6, 0, 0.8), the distances are 1.4 and 0.8, so the sine stays 0.6.
  if (widens ? cosine < 0.0 : cosine >= 0.0) sine = -sine;
  surface* made = new cone(F1, D, R - F1, 1.0, sine, cosine, 0.0);
  if (normal != nullptr) {
    const VELunit_vector given(normal[0], normal[1], normal[2]);
    const VELunit_vector there = made->point_normal(static_cast<VELposition>(point));
    // Two unit vectors cancel only when they are opposite, so a normal at any other angle leaves
    // the cone as made.
    if ((VELvector(given) + VELvector(there)).len() <= VELresabs) made->negate();
  }
  return made;
}

bool Tv_SurfApproxUtil::isSameSurface(const surface& a, const surface& b) {
  if (a.type() != b.type()) return false;
  switch (a.type()) {
    case plane_type_number:
      return samePlane(static_cast<const plane&>(a), static_cast<const plane&>(b));
    case cone_type_number:
      return sameCone(static_cast<const cone&>(a), static_cast<const cone&>(b));
    case sphere_type_number:
      return sameSphere(static_cast<const sphere&>(a), static_cast<const sphere&>(b));
    case torus_type_number:
      return sameTorus(static_cast<const torus&>(a), static_cast<const torus&>(b));
    case spline_type_number:
      return !(a != b);
    // Other types have no comparison here, so even a surface against itself gives false.
    default:
      return false;
  }
}

bool Tv_SurfApproxUtil::fitSplineSurface(spline* source, spline& target, FACE* face) {
  if (source == nullptr) return false;
  const double tol = fitToleranceFor(face);
  const VELinterval u = source->param_range_u();
  const VELinterval v = source->param_range_v();
  spline fitted;
  API_LOGGING_BEGIN
    bs3_surface made = bs3_surface_proc(u, v, positionAt, uDerivativeAt, vDerivativeAt, twistAt,
                                        static_cast<const surface*>(source), tol);
    // A null result is turned into an error, so that the block reports it as a failure.
    if (made == nullptr) sys_error(veltorv::error_number(veltorv::ApiError::Failed));
    int numU = 0;
    int numV = 0;
    VELposition* points = nullptr;
    bs3_surface_control_points(made, numU, numV, points);
    int poleU = 0;
    int poleV = 0;
    // The pole markers of a kernel B-spline follow from its control points.
    set_poles(points, numU, numV, VELresabs, poleU, poleV);
    delete[] points;
    bs3_surface_determine_form_u(made);
    bs3_surface_determine_form_v(made);
    fitted = spline(made);
  API_LOGGING_END
  if (!result.ok()) return false;
  // Only a fresh fit takes the source's side; a failure leaves the caller's spline alone.
  if (source->reverse_v()) fitted.negate();
  target = fitted;
  return true;
}

bool Tv_SurfApproxUtil::isShortestEdge(const ENTITY_LIST& edges, EDGE* edge) {
  if (edge == nullptr) return false;
  const double length = edge->length(true);
  double shortest = std::numeric_limits<double>::infinity();
  // Needed because the infinite start value would make a lone edge the shortest.
  bool other = false;
  edges.init();
  for (ENTITY* entity = edges.next(); entity != nullptr; entity = edges.next()) {
    if (entity == edge) continue;
    other = true;
    shortest = std::min(shortest, static_cast<const EDGE*>(entity)->length(true));
  }
  // A tie gives false: 2 against 3 and 5 passes, 2 against 2 and 5 does not.
  return other && shortest > length;
}

bool Tv_SurfApproxUtil::areCurvesCoincident(bs3_curve a, double tolA, bs3_curve b, double tolB) {
  if (a == nullptr || b == nullptr) return false;
  // The sum must be above zero, since endsMatch is strict.
  const double tol = tolA + tolB;
  const VELinterval ra = bs3_curve_range(a);
  const VELinterval rb = bs3_curve_range(b);
  const VELposition a0 = bs3_curve_position(ra.start_pt(), a);
  const VELposition a1 = bs3_curve_position(ra.end_pt(), a);
  const VELposition b0 = bs3_curve_position(rb.start_pt(), b);
  const VELposition b1 = bs3_curve_position(rb.end_pt(), b);
  const bool same = endsMatch(a0, b0, tol) && endsMatch(a1, b1, tol);
  const bool opposite = endsMatch(a0, b1, tol) && endsMatch(a1, b0, tol);
  // Both are false when the ends lie apart and both true when all four meet, as with closed curves
  // that start together; the direction is then undecided and the answer is false.
  if (same == opposite) return false;
  // The steps below change the curves, so they work on copies.
  bs3_curve ca = bs3_curve_copy(a);
  bs3_curve cb = bs3_curve_copy(b);
  bool coincident = false;
  int err = 0;
  EXCEPTION_BEGIN
    if (opposite) bs3_curve_reverse(cb);
    // After any reversal cb runs a's way and can be stretched onto a's range, say from [0, 2] to
    // [0, 1].
    bs3_curve_reparam(ra.start_pt(), ra.end_pt(), cb);
    // On a common basis, non-rational curves stay within tol of each other when their control
    // points do, so comparing the points is enough.
    if (bs3_curve_compat(ca, cb)) {
      int na = 0;
      int nb = 0;
      VELposition* pa = nullptr;
      VELposition* pb = nullptr;
      bs3_curve_control_points(ca, na, pa);
      bs3_curve_control_points(cb, nb, pb);
      // Without points the loop would not run and the true set below would stand.
      if (na != 0 && na == nb) {
        coincident = true;
        for (int i = 0; i < na && coincident; ++i) coincident = endsMatch(pa[i], pb[i], tol);
      }
      delete[] pa;
      delete[] pb;
    }
  EXCEPTION_END(err)
  bs3_curve_delete(ca);
  bs3_curve_delete(cb);
  if (err != 0) sys_error(err);
  return coincident;
}
