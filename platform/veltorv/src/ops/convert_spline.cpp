#include "veltorv/convert_spline.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "veltorv/BODY.h"
#include "veltorv/COEDGE.h"
#include "veltorv/CURVE.h"
#include "veltorv/EDGE.h"
#include "veltorv/ENTITY_LIST.h"
#include "veltorv/FACE.h"
#include "veltorv/LUMP.h"
#include "veltorv/SHELL.h"
#include "veltorv/SURFACE.h"
#include "veltorv/api_block.h"
#include "veltorv/api_topology.h"
#include "veltorv/bs3_curve.h"
#include "veltorv/bs3_surface.h"
#include "veltorv/curve.h"
#include "veltorv/cone.h"
#include "veltorv/ellipse.h"
#include "veltorv/entity_registry.h"
#include "veltorv/error_system.h"
#include "veltorv/face_box.h"
#include "veltorv/intcurve.h"
#include "veltorv/plane.h"
#include "veltorv/sg_pcurve.h"
#include "veltorv/spline.h"
#include "veltorv/straight.h"
#include "veltorv/surface.h"
#include "veltorv/trim_face.h"
#include "ops/ops_errors.h"

using veltorv::detail::allocated;
using veltorv::detail::fail;

namespace {

void checkEntity(const ENTITY* e, bool faceOnly) {
  if (e == nullptr) fail(veltorv::ApiError::NullInput);
  if (live_entity(e) == nullptr) fail(veltorv::ApiError::NotLive);
  const bool ok = faceOnly ? is_FACE(e) != 0 : (is_BODY(e) || is_LUMP(e) || is_SHELL(e) || is_FACE(e));
  if (!ok) fail(veltorv::ApiError::WrongType);
}

bool rationalSurface(bs3_surface b) { return bs3_surface_rational_u(b) || bs3_surface_rational_v(b); }

// The u of the cone's apex, from the distance to the axis, which is linear in u; not finite for a
// cylinder.
double coneApex(const cone& c, double u0) {
  const VELposition centre = c.base_centre();
  const VELvector axis(c.base_normal());
  const auto radius = [&](double u) {
    const VELvector d = c.eval_position(VELpar_pos(u, 0.0)) - centre;
    return (d - axis * (d % axis)).len();
  };
  const double r0 = radius(u0), r1 = radius(u0 + 1.0);
  if (!(std::fabs(r1 - r0) > 1e-12)) return HUGE_VAL;
  return u0 - r0 / (r1 - r0);
}

// The spline of the face's surface over the face's parameter box, slightly widened so that the
// face's boundary lies inside it.
void faceToSpline(FACE* face, bool nonRational, double tol) {
  if (face->geometry() == nullptr) return;
  const surface& sf = face->geometry()->equation();
  if (sf.type() == spline_type_number) {
    const spline& sp = static_cast<const spline&>(sf);
    if (!nonRational || sp.sur() == nullptr || !rationalSurface(sp.sur())) return;
  }
  VELpar_box box;
  if (!sg_get_face_par_box(face, box)) box = sf.param_range();
  VELinterval u = box.u_range(), v = box.v_range();
  if (!u.finite() || !v.finite()) fail(veltorv::ApiError::BadArgument);
  // A face that goes round a period takes the whole period, so that the spline closes up.
  const auto widen = [](VELinterval r, bool periodic, double period, const VELinterval& whole) {
    if (periodic && r.length() >= period - 1e-9) return whole;
    const double margin = 0.05 * r.length() + 1e-9;
    return VELinterval(r.start_pt() - margin, r.end_pt() + margin);
  };
  const VELinterval faceU = u;
  u = widen(u, sf.periodic_u(), sf.param_period_u(), sf.param_range_u());
  v = widen(v, sf.periodic_v(), sf.param_period_v(), sf.param_range_v());
  // A cone face lies on one side of the apex; widened past it, the spline would run on into the
  // other nappe with the apex inside it instead of a collapsed end row, and a parameter curve
  // through the apex would find no pole there to take its meaningless parameter from.
  if (sf.type() == cone_type_number) {
    const double apex = static_cast<const cone&>(sf).apex_u();
    const double near = 1e-9 * (1.0 + std::fabs(apex));
    if (std::isfinite(apex) && apex <= faceU.start_pt() + near) u = VELinterval(std::max(u.start_pt(), apex), u.end_pt());
    if (std::isfinite(apex) && apex >= faceU.end_pt() - near) u = VELinterval(u.start_pt(), std::min(u.end_pt(), apex));
  }
  // A cone face bounded by one circle reaches from it to the apex.
  if (sf.type() == cone_type_number && u.length() <= 1e-9 * (1.0 + std::fabs(u.start_pt()))) {
    const double apex = coneApex(static_cast<const cone&>(sf), u.start_pt());
    if (std::isfinite(apex)) u = VELinterval(std::min(u.start_pt(), apex), std::max(u.end_pt(), apex));
  }
  // Bounded directions stay inside the surface (a cone's apex, a sphere's poles).
  const VELinterval ru = sf.param_range_u(), rv = sf.param_range_v();
  if (ru.finite() && !sf.periodic_u()) u = VELinterval(std::max(u.start_pt(), ru.start_pt()), std::min(u.end_pt(), ru.end_pt()));
  if (rv.finite() && !sf.periodic_v()) v = VELinterval(std::max(v.start_pt(), rv.start_pt()), std::min(v.end_pt(), rv.end_pt()));
  double fit = 0.0;
  bs3_surface b = nullptr;
  if (sf.type() == spline_type_number || sf.type() == plane_type_number || !nonRational) {
    b = bs3_surface_make_sur_par(sf, VELpar_box(u, v), tol, &fit);
  }
  if (b != nullptr && nonRational && rationalSurface(b)) bs3_surface_delete(b);
  if (b == nullptr) {
    // The exact forms of conic surfaces are rational: fit a non-rational one instead.
    std::unique_ptr<surface> plain(sf.copy_surf());
    b = bs3_surface_make_sur_par(*plain, VELpar_box(u, v), tol, &fit);
  }
  if (b == nullptr) fail(veltorv::ApiError::Failed);
  spline made(b, fit);
  if (sf.left_handed_uv()) made.set_reverse_v(1);
  check_outcome(sg_rm_pcurves_from_entity(face));
  face->set_geometry(make_surface(made));
}

// A non-rational cubic through samples of the curve at its own parameters over [t0, t1], the
// samples doubled until the span middles lie within tol; null when 4096 spans are not enough.
bs3_curve nonRationalFit(const curve& cu, double t0, double t1, double tol, double& fit) {
  for (int spans = 8; spans <= 4096; spans *= 2) {
    std::vector<VELposition> points;
    std::vector<double> params;
    for (int i = 0; i <= spans; ++i) {
      params.push_back(t0 + (t1 - t0) * i / spans);
      points.push_back(cu.eval_position(params.back()));
    }
    bs3_curve b = bs3_curve_interp_knots(spans + 1, points.data(), params.data(), cu.eval_deriv(t0), cu.eval_deriv(t1));
    if (b == nullptr) return nullptr;
    fit = 0.0;
    for (int i = 0; i < spans; ++i) {
      const double t = t0 + (t1 - t0) * (i + 0.5) / spans;
      fit = std::max(fit, (bs3_curve_position(t, b) - cu.eval_position(t)).len());
    }
    if (fit <= tol) return b;
    bs3_curve_delete(b);
  }
  return nullptr;
}

void edgeToSpline(EDGE* edge, bool nonRational, double tol) {
  if (edge->geometry() == nullptr) return;
  const curve& cu = edge->geometry()->equation();
  if (cu.type() == intcurve_type_number) {
    const intcurve& ic = static_cast<const intcurve&>(cu);
    if (!nonRational || ic.cur() == nullptr || !bs3_curve_rational(ic.cur())) return;
  }
  if (cu.type() != straight_type_number && cu.type() != ellipse_type_number && cu.type() != intcurve_type_number) return;
  const VELinterval range = edge->curve_range();
  if (!range.finite() || range.empty()) return;
  double fit = 0.0;
  bs3_curve b = nullptr;
  if (cu.type() == straight_type_number) {
    b = bs3_curve_make_str(static_cast<const straight&>(cu), range.start_pt(), range.end_pt());
  } else {
    // A non-rational fit follows the curve's own parameter, so the edge's range still holds.
    b = nonRationalFit(cu, range.start_pt(), range.end_pt(), tol, fit);
  }
  if (b == nullptr) fail(veltorv::ApiError::Failed);
  edge->set_geometry(make_curve(intcurve(b, fit)));
}

void convertEntity(ENTITY* entity, bool nonRational, double tol) {
  checkEntity(entity, false);
  if (!(tol > 0.0) || !std::isfinite(tol)) tol = VELresabs;
  ENTITY_LIST edges;
  check_outcome(api_get_edges(entity, edges));
  edges.init();
  for (ENTITY* e = edges.next(); e != nullptr; e = edges.next()) edgeToSpline(static_cast<EDGE*>(e), nonRational, tol);
  ENTITY_LIST faces;
  check_outcome(api_get_faces(entity, faces));
  faces.init();
  for (ENTITY* f = faces.next(); f != nullptr; f = faces.next()) faceToSpline(static_cast<FACE*>(f), nonRational, tol);
  check_outcome(sg_add_pcurves_to_entity(entity, true));
}

// Whether the B-spline surface lies in a plane within tol; the plane when it does.
bool planarWithin(bs3_surface b, double tol, plane& out) {
  const VELpar_box r = bs3_surface_range(b);
  const int n = 8;
  VELposition p0 = bs3_surface_position(VELpar_pos(r.u_range().start_pt(), r.v_range().start_pt()), b);
  VELposition pu = bs3_surface_position(VELpar_pos(r.u_range().end_pt(), r.v_range().start_pt()), b);
  VELposition pv = bs3_surface_position(VELpar_pos(r.u_range().start_pt(), r.v_range().end_pt()), b);
  const VELvector normal = (pu - p0) * (pv - p0);
  if (!(normal.len() > 0.0)) return false;
  const VELunit_vector unit(normal);
  for (int i = 0; i <= n; ++i) {
    for (int j = 0; j <= n; ++j) {
      const VELposition p = bs3_surface_position(
          VELpar_pos(r.u_range().interpolate(static_cast<double>(i) / n), r.v_range().interpolate(static_cast<double>(j) / n)), b);
      if (std::fabs((p - p0) % VELvector(unit)) > tol) return false;
    }
  }
  out = plane(p0, unit);
  return true;
}

}  // namespace

void convert_face(FACE* face) {
  checkEntity(face, true);
  faceToSpline(face, false, VELresabs);
  check_outcome(sg_add_pcurves_to_entity(face, true));
}

void convert_to_spline(ENTITY* entity) { convertEntity(entity, false, VELresabs); }

void sg_convert_to_spline_quintic_nub(ENTITY* entity, double tol) {
  // The tolerance bounds the fit; the fit itself stays as close as the other conversions'.
  convertEntity(entity, true, tol > 0.0 ? std::min(tol, VELresabs) : tol);
}

outcome api_simplify_entity(ENTITY* entity, const simplify_options* options) {
  API_BEGIN
    checkEntity(entity, false);
    const simplify_options defaults;
    const simplify_options& o = options != nullptr ? *options : defaults;
    const double tol = o.get_simplification_tol();
    if (!(tol >= 0.0) || !std::isfinite(tol)) fail(veltorv::ApiError::BadArgument);
    if (o.get_do_curve_simplification()) {
      ENTITY_LIST edges;
      check_outcome(api_get_edges(entity, edges));
      edges.init();
      for (ENTITY* e = edges.next(); e != nullptr; e = edges.next()) {
        EDGE* edge = static_cast<EDGE*>(e);
        if (edge->geometry() == nullptr || edge->geometry()->equation().type() != intcurve_type_number) continue;
        const curve& cu = edge->geometry()->equation();
        const VELinterval r = edge->curve_range();
        if (!r.finite() || r.empty()) continue;
        const VELposition a = cu.eval_position(r.start_pt()), b = cu.eval_position(r.end_pt());
        if (!((b - a).len() > tol)) continue;
        const VELunit_vector dir(b - a);
        bool straightLine = true;
        for (int i = 1; i < 16 && straightLine; ++i) {
          const VELvector d = cu.eval_position(r.interpolate(i / 16.0)) - a;
          straightLine = (d - VELvector(dir) * (d % VELvector(dir))).len() <= tol;
        }
        if (!straightLine) continue;
        // The line keeps the edge's range: unit speed from a, parameters shifted to start there.
        const double speed = (b - a).len() / r.length();
        const straight line(a - VELvector(dir) * (r.start_pt() * speed), dir, speed);
        edge->set_geometry(make_curve(line));
      }
    }
    if (o.get_do_surface_simplification()) {
      ENTITY_LIST faces;
      check_outcome(api_get_faces(entity, faces));
      faces.init();
      for (ENTITY* f = faces.next(); f != nullptr; f = faces.next()) {
        FACE* face = static_cast<FACE*>(f);
        if (face->geometry() == nullptr || face->geometry()->equation().type() != spline_type_number) continue;
        const spline& sp = static_cast<const spline&>(face->geometry()->equation());
        plane flat;
        if (sp.sur() == nullptr || !planarWithin(sp.sur(), tol, flat)) continue;
        // The plane faces the way the spline did.
        const VELpar_box r = sp.param_range();
        const VELpar_pos mid(r.u_range().interpolate(0.5), r.v_range().interpolate(0.5));
        if (VELvector(sp.eval_normal(mid)) % VELvector(flat.normal()) < 0.0) flat.negate();
        check_outcome(sg_rm_pcurves_from_entity(face));
        face->set_geometry(make_surface(flat));
        check_outcome(sg_add_pcurves_to_entity(face, true));
      }
    }
  API_END
  return result;
}

void trim_body_faces(BODY* body, const trim_faces_options*) {
  if (body == nullptr) fail(veltorv::ApiError::NullInput);
  if (!is_BODY(body)) fail(veltorv::ApiError::WrongType);
  ENTITY_LIST faces;
  check_outcome(api_get_faces(body, faces));
  faces.init();
  for (ENTITY* f = faces.next(); f != nullptr; f = faces.next()) trim_face(static_cast<FACE*>(f));
}
