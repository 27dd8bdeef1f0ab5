// Form flags of edge curves and face surfaces set from the geometry itself: closed edges on one
// vertex closed, intcurve forms from their ends, spline surface forms from boundary samples and
// from the control net.
#include "util/tv_edgeutl.h"

#include <cmath>

#include "qirobase/Gk_Def.h"
#include "tplgy/tv_bodytag.h"
#include "tplgy/tv_edgetag.h"
#include "tplgy/tv_facetag.h"
#include "tplgy/tv_tagwalk.h"
#include "util/tv_kernelblock.h"
#include "veltorv/APOINT.h"
#include "veltorv/CURVE.h"
#include "veltorv/EDGE.h"
#include "veltorv/ENTITY_LIST.h"
#include "veltorv/FACE.h"
#include "veltorv/INTCURVE.h"
#include "veltorv/SURFACE.h"
#include "veltorv/VELtolerance.h"
#include "veltorv/VERTEX.h"
#include "veltorv/api_topology.h"
#include "veltorv/bs2_curve.h"
#include "veltorv/bs3_curve.h"
#include "veltorv/bs3_surface.h"
#include "veltorv/exact_spl_sur.h"
#include "veltorv/intcurve.h"
#include "veltorv/spline.h"

using xtorv2k::detail::asEntity;

namespace {

// Eleven samples at k / 10.0 give the fractions 0.0 to 1.0 with both ends included; the divisor in
// the sampling loop has to change along with this number.
constexpr int kSamples = 11;

// Vectors too short to be divided by their length become zero, so two vanishing derivatives
// compare as equal directions.
VELvector unit(const VELvector& d) { return d.len() >= Gk_Def::FuzzReal ? d / d.len() : VELvector(0, 0, 0); }

// Whether a closed B-spline's ends meet smoothly: equal unit tangents and end derivative lengths.
bool periodicEnds(bs3_curve bs) {
  // The test reads the form flag and not the geometry, so callers that want a curve judged as
  // periodic must have set it closed beforehand.
  if (bs3_curve_closed(bs) == 0) return false;
  const VELinterval range = bs3_curve_range(bs);
  VELposition p0, p1;
  VELvector d0, d1;
  bs3_curve_eval(range.start_pt(), bs, p0, &d0);
  bs3_curve_eval(range.end_pt(), bs, p1, &d1);
  const VELvector t0 = unit(d0), t1 = unit(d1);
  if (std::fabs(t0.x() - t1.x()) > Gk_Def::FuzzReal || std::fabs(t0.y() - t1.y()) > Gk_Def::FuzzReal ||
      std::fabs(t0.z() - t1.z()) > Gk_Def::FuzzReal) {
    return false;
  }
  const VELvector diff = t0 - t1;
  // This is stricter than the component test: differences of 0.9 tolerances in x, y and z each
  // pass there, but their squares add up to 2.43, above 1. Lengths are compared as well, so end
  // derivatives (2,0,0) and (4,0,0) share a direction and still fail.
  return diff % diff <= Gk_Def::FuzzReal * Gk_Def::FuzzReal && std::fabs(d0.len() - d1.len()) <= VELresabs;
}

// Installs a copy of the spline's surface changed by the setter.
template <class Setter>
void installCopy(spline& spl, Setter set) {
  // The setter works on a copy, and the spline's surface changes when that copy is installed.
  // Pointers obtained from sur before the call should not be used afterwards, which is why the
  // callers fetch the surface again for each test.
  bs3_surface copy = bs3_surface_copy(spl.sur(-1.0));
  if (copy == nullptr) return;
  set(copy);
  spl.set_sur(copy, -1.0);
}

// Whether the first and last control points of every row along u (lastInU) or every column along
// v agree within VELresabs.
bool netClosed(bs3_surface bs, bool inU) {
  const int nu = bs3_surface_ncu(bs), nv = bs3_surface_ncv(bs);
  if (nu <= 0 || nv <= 0) return false;
  auto point = [bs](int i, int j) {
    VELposition p;
    // The weight is required by the call but plays no part in the comparison; positions alone
    // decide.
    double w = 1.0;
    bs3_surface_ij_ctrlpt(bs, i, j, p, w);
    return p;
  };
  // In a net of 4 by 3 points, u takes three comparisons, (0,j) with (3,j), and v takes four,
  // (i,0) with (i,2). The first pair that lies apart settles the answer.
  if (inU) {
    for (int j = 0; j < nv; ++j) {
      if ((point(0, j) - point(nu - 1, j)).len() > VELresabs) return false;
    }
  } else {
    for (int i = 0; i < nu; ++i) {
      if ((point(i, 0) - point(i, nv - 1)).len() > VELresabs) return false;
    }
  }
  return true;
}

}  // namespace

void Tv_PostProcessUtil::MakeCurvesClosed() {
  for (Tv_EdgeTag* tag : body_->getEdges()) {
    EDGE* edge = asEntity<EDGE>(tag);
    if (edge == nullptr) continue;
    ENTITY_LIST vertices;
    api_get_vertices(edge, vertices);
    // An edge may count as closed and still not rest on a single vertex, so both conditions are
    // needed before its curve is forced shut.
    if (!edge->closed() || vertices.iteration_count() != 1) continue;
    if (edge->geometry() == nullptr || !is_INTCURVE(edge->geometry())) continue;
    const intcurve& ic = static_cast<const intcurve&>(edge->geometry()->equation());
    if (ic.closed() || ic.periodic()) continue;
    bs3_curve bs = ic.cur(-1.0, false);
    int dim = 0, degree = 0, rational = 0, n = 0, nknots = 0;
    VELposition* points = nullptr;
    double* weights = nullptr;
    double* knots = nullptr;
    // The call hands over three arrays that are released at the end of this iteration, so no early
    // continue may be added between here and there.
    bs3_curve_to_array(bs, dim, degree, rational, n, points, weights, nknots, knots);
    // Only a gap below the snap tolerance is closed; with a larger one the curve keeps its form.
    // At least two points are needed for the ends to be different points.
    if (points != nullptr && n > 1 && (points[0] - points[n - 1]).len() < Gk_Def::FuzzSnap) {
      // The last point first: this kernel closes a B-spline only when its ends already meet.
      bs3_curve_set_ctrlpt(bs, n - 1, points[0], rational != 0 && weights != nullptr ? weights[0] : 1.0);
      bs3_curve_set_closed(bs);
      const VELinterval range = ic.param_range();
      // The new intcurve keeps the fit tolerance, the two surfaces and the range. The parameter
      // curves are copied because the old intcurve still holds its own until the edge gets the new
      // geometry.
      intcurve closed(bs3_curve_copy(bs), ic.fitol(), ic.surf1(true), ic.surf2(true), bs2_curve_copy(ic.pcur1(false)),
                      bs2_curve_copy(ic.pcur2(false)), &range);
      edge->set_geometry(make_curve(closed), true);
      VERTEX* start = edge->start();
      // The vertex is moved onto the closing point so that it lies exactly on the curve, but not
      // if it was further away than the snap tolerance.
      if (start != nullptr && start->geometry() != nullptr && (start->position() - points[0]).len() < Gk_Def::FuzzSnap) {
        start->geometry()->set_coords(points[0]);
      }
      static_cast<void>(edge->param_range());
    }
    delete[] points;
    delete[] weights;
    delete[] knots;
  }
}

void Tv_PostProcessUtil::fixCurveForms() {
  for (Tv_EdgeTag* tag : body_->getEdges()) {
    EDGE* edge = asEntity<EDGE>(tag);
    if (edge == nullptr || edge->geometry() == nullptr || !is_INTCURVE(edge->geometry())) continue;
    intcurve& ic = static_cast<intcurve&>(static_cast<INTCURVE*>(edge->geometry())->equation_for_update());
    bs3_curve bs = ic.cur(-1.0, false);
    if (bs == nullptr) continue;
    // Closing is tried on a scratch copy and its end positions are compared, so the edge's curve
    // is not altered by the test. The copy is deleted at the end of the iteration.
    bs3_curve probe = bs3_curve_copy(bs);
    bs3_curve_set_closed(probe);
    const VELinterval range = bs3_curve_range(probe);
    const VELposition p0 = bs3_curve_position(range.start_pt(), probe);
    const VELposition p1 = bs3_curve_position(range.end_pt(), probe);
    bs3_curve replacement = nullptr;
    // Geometry decides over the flag: ends that meet make an open curve closed, and ends that lie
    // apart make a closed or periodic one open. If flag and geometry agree, replacement stays
    // null.
    if (same_point(p0, p1, VELresabs)) {
      if (bs3_curve_open(bs) != 0) {
        replacement = bs3_curve_copy(bs);
        bs3_curve_set_closed(replacement);
      }
    } else if (bs3_curve_open(bs) == 0) {
      replacement = bs3_curve_copy(bs);
      bs3_curve_set_open(replacement);
    }
    if (replacement != nullptr) {
      // Periodic is the second step because periodicEnds rejects a curve not yet set closed. A
      // full circle flagged open is thus first set closed and then, its end tangents and
      // derivative lengths being equal, periodic.
      if (bs3_curve_closed(replacement) != 0 && periodicEnds(replacement) && bs3_curve_periodic(replacement) == 0) {
        bs3_curve_set_periodic(replacement);
      }
    } else if (periodicEnds(bs) && bs3_curve_periodic(bs) == 0) {
      replacement = bs3_curve_copy(bs);
      bs3_curve_set_periodic(replacement);
    }
    // The existing fit tolerance is passed on, since the form has changed and not the fit. A curve
    // whose form was already right is not touched.
    if (replacement != nullptr) ic.set_cur(replacement, ic.fitol(), true, false);
    bs3_curve_delete(probe);
  }
}

void Tv_PostProcessUtil::fixSurfaceForms() {
  for (Tv_FaceTag* tag : body_->getFaces()) {
    FACE* face = asEntity<FACE>(tag);
    if (face == nullptr || face->geometry() == nullptr || face->geometry()->equation().type() != spline_type_number) continue;
    spline& spl = static_cast<spline&>(face->geometry()->equation_for_update());
    // Spline surfaces of other kinds are left alone, as are those without a B-spline surface to
    // read.
    if (spl.get_spl_sur().type() != exact_spl_sur::id() || spl.sur(-1.0) == nullptr) continue;

    // Stage A: the boundary sampled.
    bs3_surface work = bs3_surface_copy(spl.sur(-1.0));
    // All four start as true and are disproved by the samples.
    bool closedU = true, periodicU = true, closedV = true, periodicV = true;
    const int err = xtorv2k::detail::inExceptionBlock([&] {
      const VELinterval ur = bs3_surface_range_u(work), vr = bs3_surface_range_v(work);
      // Walking along u compares the start of v with its end, so alongU set to true yields the
      // answer for v; the calls below pass the flags crosswise for that reason.
      auto sampleEnds = [&](bool alongU, bool& closed, bool& periodic) {
        for (int k = 0; k < kSamples; ++k) {
          const double s = alongU ? ur.interpolate(k / 10.0) : vr.interpolate(k / 10.0);
          const VELpar_pos a = alongU ? VELpar_pos(s, vr.start_pt()) : VELpar_pos(ur.start_pt(), s);
          const VELpar_pos b = alongU ? VELpar_pos(s, vr.end_pt()) : VELpar_pos(ur.end_pt(), s);
          VELposition pa, pb;
          VELvector da[2], db[2];
          bs3_surface_eval(a, work, pa, da);
          bs3_surface_eval(b, work, pb, db);
          // One pair of points that lies apart rules out closed and therefore periodic too, so the
          // remaining samples are not needed.
          if (!same_point(pa, pb, VELresabs)) {
            closed = periodic = false;
            return;
          }
          // Across v ends the v derivatives count, across u ends the u ones.
          const VELvector ea = alongU ? da[1] : da[0], eb = alongU ? db[1] : db[0];
          // A crease across the seam, or derivatives of different length, rules out periodic but
          // leaves closed standing. The loop continues, because a later pair of points may still
          // lie apart.
          if (periodic && (!same_vector(unit(ea), unit(eb), VELresnor) || std::fabs(ea.len() - eb.len()) > VELresabs)) {
            periodic = false;
          }
          if (alongU ? spl.singular_v(s) : spl.singular_u(s)) periodic = false;
        }
      };
      sampleEnds(true, closedV, periodicV);
      sampleEnds(false, closedU, periodicU);
      // Samples and flag are compared, and a copy is installed only where they disagree. A surface
      // flagged periodic is not opened here; the periodic step further down takes care of it.
      if (closedU != (bs3_surface_closed_u(spl.sur(-1.0)) != 0)) {
        if (closedU) {
          installCopy(spl, [](bs3_surface s) { bs3_surface_set_closed_u(s); });
        } else if (bs3_surface_periodic_u(spl.sur(-1.0)) == 0) {
          installCopy(spl, [](bs3_surface s) { bs3_surface_set_open_u(s); });
        }
      }
      if (closedV != (bs3_surface_closed_v(spl.sur(-1.0)) != 0)) {
        if (closedV) {
          installCopy(spl, [](bs3_surface s) { bs3_surface_set_closed_v(s); });
        } else if (bs3_surface_periodic_v(spl.sur(-1.0)) == 0) {
          installCopy(spl, [](bs3_surface s) { bs3_surface_set_open_v(s); });
        }
      }
      // A surface that loses its periodic form falls back to closed if its ends still meet, and
      // otherwise to open.
      if (bs3_surface_periodic_u(spl.sur(-1.0)) != 0 && !periodicU) {
        if (closedU) {
          installCopy(spl, [](bs3_surface s) { bs3_surface_set_closed_u(s); });
        } else {
          installCopy(spl, [](bs3_surface s) { bs3_surface_set_open_u(s); });
        }
      }
      // The current flag is read again because the steps above may have replaced the surface.
      if (periodicV != (bs3_surface_periodic_v(spl.sur(-1.0)) != 0)) {
        if (periodicV) {
          installCopy(spl, [](bs3_surface s) { bs3_surface_set_periodic_v(s); });
        } else if (closedV) {
          installCopy(spl, [](bs3_surface s) { bs3_surface_set_closed_v(s); });
        } else {
          installCopy(spl, [](bs3_surface s) { bs3_surface_set_open_v(s); });
        }
      }
    });
    // The sampled copy is deleted before the error is raised again, so it is freed on failure as
    // well.
    bs3_surface_delete(work);
    if (err != 0) sys_error(err);

    // Stage B: the control net.
    const bool netU = netClosed(spl.sur(-1.0), true);
    // The net has the last word on closed, since this runs on the result of the sampling:
    // boundaries that meet at the samples are still set open if the outer control points differ by
    // more than VELresabs.
    if (netU != (bs3_surface_closed_u(spl.sur(-1.0)) != 0)) {
      installCopy(spl, [netU](bs3_surface s) {
        if (netU) {
          bs3_surface_set_closed_u(s);
        } else {
          bs3_surface_set_open_u(s);
        }
      });
    }
    const bool netV = netClosed(spl.sur(-1.0), false);
    // The same rule for v, read from the surface as the u step left it.
    if (netV != (bs3_surface_closed_v(spl.sur(-1.0)) != 0)) {
      installCopy(spl, [netV](bs3_surface s) {
        if (netV) {
          bs3_surface_set_closed_v(s);
        } else {
          bs3_surface_set_open_v(s);
        }
      });
    }
  }
}
