// Surfaces built from nets, grids and evaluators, and the smoothing of knot lines.
#include "veltorv/bs3_surface_fit.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <GeomAPI_Interpolate.hxx>
#include <Geom_BSplineCurve.hxx>
#include <Geom_BSplineSurface.hxx>
#include <TColStd_HArray1OfReal.hxx>
#include <TColgp_Array2OfPnt.hxx>
#include <TColgp_HArray1OfPnt.hxx>

#include "occt/bs3_surf_def.h"
#include "occt/occt_convert.h"
#include "occt/surface_fit.h"
#include "veltorv/VELtolerance.h"
#include "veltorv/spline.h"

using namespace veltorv::detail;

namespace {

// The step picks the direction in the flat net: 1 walks along a row, num_v walks down a column.
// Points are compared with the first one, not with their neighbours, so a slow drift cannot pass
// as a collapse.
bool rowCollapses(const VELposition pts[], int first, int step, int count, double tol) {
  for (int k = 1; k < count; ++k) {
    if ((pts[first + k * step] - pts[first]).len() > tol) return false;
  }
  return true;
}

// Whether the two boundary lines of one direction meet with equal first derivatives, sampled
// along the other direction.
bool seamIsSmooth(bs3_surface_proc_position position, bs3_surface_proc_vector derivative,
                  const void* data, bool inU, const VELinterval& along,
                  const VELinterval& across) {
  // Without a derivative function smoothness cannot be shown, so the direction is treated as not
  // periodic.
  if (derivative == nullptr) return false;
  constexpr int kSamples = 9;
  for (int k = 0; k < kSamples; ++k) {
    // Nine samples at fractions 0, 1/8, ... 1, so both corners are included.
    const double s = across.interpolate(static_cast<double>(k) / (kSamples - 1));
    const double a = along.start_pt();
    const double b = along.end_pt();
    const VELposition p0 = inU ? position(a, s, data) : position(s, a, data);
    const VELposition p1 = inU ? position(b, s, data) : position(s, b, data);
    if (!isFinite(p0) || !isFinite(p1) || (p1 - p0).len() > VELresabs) return false;
    const VELvector d0 = inU ? derivative(a, s, data) : derivative(s, a, data);
    const VELvector d1 = inU ? derivative(b, s, data) : derivative(s, b, data);
    // The allowed difference scales with the longer derivative; two zero derivatives pass.
    const double scale = std::max(d0.len(), d1.len());
    if (!isFinite(d0) || !isFinite(d1) || (d1 - d0).len() > 1e-6 * scale) return false;
  }
  return true;
}

// Equal neighbours fail too, because two points at one parameter cannot both be interpolated.
bool increasing(const double values[], int n) {
  for (int i = 0; i < n; ++i) {
    if (!std::isfinite(values[i]) || (i > 0 && !(values[i] > values[i - 1]))) return false;
  }
  return true;
}

bool allZero(const VELvector vectors[], int n) {
  if (vectors == nullptr) return true;
  for (int i = 0; i < n; ++i) {
    // The negated test makes a NaN length count as non-zero, so such input is refused by the
    // caller.
    if (!(vectors[i].len() == 0.0)) return false;
  }
  return true;
}

// The interpolating curve of the points at the parameters (an OCCT exception gives null).
Handle(Geom_BSplineCurve) interpolate(const std::vector<gp_Pnt>& points,
                                      const Handle(TColStd_HArray1OfReal)& params) {
  Handle(TColgp_HArray1OfPnt) pts = new TColgp_HArray1OfPnt(1, static_cast<int>(points.size()));
  for (std::size_t i = 0; i < points.size(); ++i) pts->SetValue(static_cast<int>(i) + 1, points[i]);
  // The curve is not periodic. The zero tolerance lets equal neighbouring points through, which a
  // collapsed row or column of the net produces.
  GeomAPI_Interpolate interp(pts, params, Standard_False, 0.0);
  interp.Perform();
  if (!interp.IsDone()) return Handle(Geom_BSplineCurve)();
  return interp.Curve();
}

Handle(TColStd_HArray1OfReal) toParams(const double values[], int n) {
  Handle(TColStd_HArray1OfReal) params = new TColStd_HArray1OfReal(1, n);
  for (int i = 0; i < n; ++i) params->SetValue(i + 1, values[i]);
  return params;
}

Handle(Geom_BSplineSurface) interpolateTensor(int num_u, int num_v, const VELposition pts[],
                                              const double u_params[], const double v_params[]) {
  const Handle(TColStd_HArray1OfReal) up = toParams(u_params, num_u);
  const Handle(TColStd_HArray1OfReal) vp = toParams(v_params, num_v);
  // Along v through every row of points, then along u through every column of the rows' poles:
  // the rows share their parameters and so their knots.
  std::vector<Handle(Geom_BSplineCurve)> rows;
  // This works because interpolation is linear in the points: with the same parameters the k-th
  // poles of the rows can be treated as points of a column. One failed row ends the whole build.
  for (int i = 0; i < num_u; ++i) {
    std::vector<gp_Pnt> row;
    for (int j = 0; j < num_v; ++j) row.push_back(toGp(pts[i * num_v + j]));
    rows.push_back(interpolate(row, vp));
    if (rows.back().IsNull()) return Handle(Geom_BSplineSurface)();
  }
  // Read from the curve and not taken from num_v, since the interpolation may add poles for its
  // end conditions.
  const int pv = rows.front()->NbPoles();
  std::vector<Handle(Geom_BSplineCurve)> columns;
  for (int k = 1; k <= pv; ++k) {
    std::vector<gp_Pnt> column;
    for (int i = 0; i < num_u; ++i) column.push_back(rows[static_cast<std::size_t>(i)]->Pole(k));
    columns.push_back(interpolate(column, up));
    if (columns.back().IsNull()) return Handle(Geom_BSplineSurface)();
  }
  const int pu = columns.front()->NbPoles();
  TColgp_Array2OfPnt poles(1, pu, 1, pv);
  for (int k = 1; k <= pv; ++k) {
    for (int l = 1; l <= pu; ++l) poles(l, k) = columns[static_cast<std::size_t>(k) - 1]->Pole(l);
  }
  // Any row or column could supply the knots and degree, as those depend on the shared parameters
  // and not on the points.
  const Handle(Geom_BSplineCurve)& cu = columns.front();
  const Handle(Geom_BSplineCurve)& cv = rows.front();
  return new Geom_BSplineSurface(poles, cu->Knots(), cv->Knots(), cu->Multiplicities(),
                                 cv->Multiplicities(), cu->Degree(), cv->Degree());
}

// The angle between the normals on the two sides of the u knot line at u (sampled along v).
double kinkAcrossU(const Handle(Geom_BSplineSurface)& s, double u, double v0, double v1) {
  double worst = 0.0;
  constexpr int kSamples = 9;
  for (int k = 0; k < kSamples; ++k) {
    const double v = v0 + (v1 - v0) * k / (kSamples - 1);
    // The step to either side grows with the size of u, 5e-8 at u = 50, so that it does not vanish
    // in rounding.
    const double h = 1e-9 * std::max(1.0, std::fabs(u));
    gp_Pnt p;
    gp_Vec su0, sv0, su1, sv1;
    s->D1(u - h, v, p, su0, sv0);
    s->D1(u + h, v, p, su1, sv1);
    const gp_Vec n0 = su0.Crossed(sv0);
    const gp_Vec n1 = su1.Crossed(sv1);
    // Where a normal is zero, as at a pole, no angle exists and Angle would throw, so the sample
    // is left out.
    if (n0.Magnitude() <= 0.0 || n1.Magnitude() <= 0.0) continue;
    worst = std::max(worst, n0.Angle(n1));
  }
  return worst;
}

// Lowers the multiplicity of the u knot lines (or the v ones, on the transposed surface) whose
// tangent break is below angle_tol; answers whether some line was smoothed.
bool smoothKnotLines(const Handle(Geom_BSplineSurface)& s, bool inU, double dist_tol,
                     double angle_tol) {
  bool smoothed = false;
  double u0, u1, v0, v1;
  s->Bounds(u0, u1, v0, v1);
  const int degree = inU ? s->UDegree() : s->VDegree();
  // Interior knots only: the end knots hold the surface to its boundary.
  for (int i = 2; i < (inU ? s->NbUKnots() : s->NbVKnots()); ++i) {
    const int mult = inU ? s->UMultiplicity(i) : s->VMultiplicity(i);
    // A multiplicity below the degree already gives a continuous first derivative, so there is no
    // break to remove.
    if (mult < degree) continue;
    const double k = inU ? s->UKnot(i) : s->VKnot(i);
    double kink = 0.0;
    if (inU) {
      kink = kinkAcrossU(s, k, v0, v1);
    } else {
      // Exchanging u and v on a copy turns the v knot line into a u one, so kinkAcrossU serves
      // both directions and s keeps its orientation.
      Handle(Geom_BSplineSurface) t = Handle(Geom_BSplineSurface)::DownCast(s->Copy());
      t->ExchangeUV();
      kink = kinkAcrossU(t, k, u0, u1);
    }
    // A line with no measurable break needs no smoothing, and one above angle_tol is kept as a
    // real crease.
    if (kink <= 1e-12 || kink > angle_tol) continue;
    // Multiplicity degree - 1 gives a continuous first derivative: a cubic line goes from 3 to 2.
    // OCCT refuses, and returns false, if that would move the surface by more than dist_tol.
    const bool removed = inU ? s->RemoveUKnot(i, degree - 1, dist_tol)
                             : s->RemoveVKnot(i, degree - 1, dist_tol);
    smoothed = smoothed || removed;
  }
  return smoothed;
}

}  // namespace

void set_poles(const VELposition ctrlpts[], int num_u, int num_v, double tol, int& pole_u,
               int& pole_v) {
  // Zeroed first, so that missing, too small or non-finite nets report no poles.
  pole_u = 0;
  pole_v = 0;
  if (ctrlpts == nullptr || num_u < 2 || num_v < 2) return;
  for (int i = 0; i < num_u * num_v; ++i) {
    if (!isFinite(ctrlpts[i])) return;
  }
  if (!(tol >= 0.0)) tol = VELresabs;
  // Bit 1 marks the first line of a direction and bit 2 the last. In a 3 by 4 net the last row
  // starts at entry 8, and the last column is 3, 7, 11.
  if (rowCollapses(ctrlpts, 0, 1, num_v, tol)) pole_u |= 1;
  if (rowCollapses(ctrlpts, (num_u - 1) * num_v, 1, num_v, tol)) pole_u |= 2;
  if (rowCollapses(ctrlpts, 0, num_v, num_u, tol)) pole_v |= 1;
  if (rowCollapses(ctrlpts, num_v - 1, num_v, num_u, tol)) pole_v |= 2;
}

bs3_surface bs3_surface_proc(const VELinterval& u_range, const VELinterval& v_range,
                             bs3_surface_proc_position position, bs3_surface_proc_vector du,
                             bs3_surface_proc_vector dv, bs3_surface_proc_vector,
                             const void* data, double tol, double* actual_fit) {
  // Set before the checks, so a refused call still leaves a defined value.
  if (actual_fit != nullptr) *actual_fit = 0.0;
  if (position == nullptr || !u_range.finite() || !v_range.finite()) return nullptr;
  // Closure is decided from the evaluators before fitting. The first interval is the direction
  // being closed and the second the one sampled along its seam.
  const bool periodicU = seamIsSmooth(position, du, data, true, u_range, v_range);
  const bool periodicV = seamIsSmooth(position, dv, data, false, v_range, u_range);
  const SurfacePoint point = [&](double u, double v, VELposition& pos) {
    pos = position(u, v, data);
    // A non-finite position is reported to the fitter as a failed point.
    return isFinite(pos);
  };
  double achieved = 0.0;
  bs3_surface made = fitSurfaceGrid(point, u_range, v_range, periodicU, periodicV, tol, achieved);
  if (actual_fit != nullptr) *actual_fit = achieved;
  return made;
}

bs3_surface bs3_surface_interp_knots(int num_u, int num_v, const VELposition pts[],
                                     const double u_params[], const double v_params[],
                                     const VELvector u_ends[], const VELvector v_ends[],
                                     const VELvector twists[]) {
  if (num_u < 2 || num_v < 2 || pts == nullptr || u_params == nullptr || v_params == nullptr ||
      !increasing(u_params, num_u) || !increasing(v_params, num_v)) {
    return nullptr;
  }
  // End conditions are not imposed here; a caller that asks for them gets nothing rather than a
  // surface that ignores them.
  if (!allZero(u_ends, 2 * num_v) || !allZero(v_ends, 2 * num_u) || !allZero(twists, 4)) {
    return nullptr;
  }
  for (int i = 0; i < num_u * num_v; ++i) {
    if (!isFinite(pts[i])) return nullptr;
  }
  Handle(Geom_BSplineSurface) made = guarded(
      [&]() { return interpolateTensor(num_u, num_v, pts, u_params, v_params); },
      Handle(Geom_BSplineSurface)());
  if (made.IsNull()) return nullptr;
  // Marked open in both directions even if the outer points coincide; bs3_surface_determine_form_u
  // and its v partner can find the form afterwards.
  return new bs3_surf_def(made, bs_open, bs_open);
}

int sg_smooth_surface_at_disc(const spline& sur, double dist_tol, double angle_tol,
                              surface*& smoothed) {
  smoothed = nullptr;
  bs3_surface bs = sur.sur();
  if (bs == nullptr || !(dist_tol > 0.0) || !(angle_tol > 0.0)) return 0;
  // The work is done on a copy, so the input spline stays as it is whatever happens.
  Handle(Geom_BSplineSurface) copy = Handle(Geom_BSplineSurface)::DownCast(bs->occ()->Copy());
  const bool changed = guarded(
      [&]() {
        // Both passes are stored before they are combined; a direct || would skip the v pass once
        // u had changed. An exception in either drops the whole result.
        const bool inU = smoothKnotLines(copy, true, dist_tol, angle_tol);
        const bool inV = smoothKnotLines(copy, false, dist_tol, angle_tol);
        return inU || inV;
      },
      false);
  if (!changed) return 0;
  // Forms, fit tolerance and the v reversal are carried over from the input. The new surface
  // passes to the caller, and a return of 0 goes with a null pointer.
  spline* result = new spline(new bs3_surf_def(copy, bs->form_u(), bs->form_v()), sur.fitol());
  result->set_reverse_v(sur.reverse_v());
  smoothed = result;
  return 1;
}
