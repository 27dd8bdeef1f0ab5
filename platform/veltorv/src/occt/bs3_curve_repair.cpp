// Compatibility, knot removal, forms, planes and end tangents of 3D B-spline curves over OCCT.
#include "veltorv/bs3_curve_repair.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <Geom_BSplineCurve.hxx>
#include <gp_Pln.hxx>
#include <math_Jacobi.hxx>
#include <math_Matrix.hxx>

#include "occt/bs3_curve_def.h"
#include "occt/bs_curve_ops.h"
#include "occt/occt_convert.h"
#include "veltorv/VELtolerance.h"

using namespace veltorv::detail;

namespace {

// Inserts into c every knot of other that c lacks, up to other's multiplicity.
void insertKnotsOf(const Handle(Geom_BSplineCurve)& c, const Handle(Geom_BSplineCurve)& other) {
  const double tol = bs3_curve_knottol();
  for (int i = 1; i <= other->NbKnots(); ++i) {
    const double k = other->Knot(i);
    const int wantedMult = other->Multiplicity(i);
    int have = 0;
    for (int j = 1; j <= c->NbKnots(); ++j) {
      // Knots within the tolerance count as the same one; without this, rounding noise would put
      // two nearly equal knots side by side.
      if (std::fabs(c->Knot(j) - k) <= tol) have = c->Multiplicity(j);
    }
    // End knots are already clamped to degree + 1 when both curves are clamped; an unclamped end
    // takes its knots as they come.
    if (wantedMult > have) c->InsertKnot(k, wantedMult - have, tol, Standard_False);
  }
}

VELunit_vector endTangent(bs3_curve cur, bool atStart) {
  if (cur == nullptr) return VELunit_vector();
  const Handle(Geom_BSplineCurve)& c = cur->occ();
  const double t = atStart ? c->FirstParameter() : c->LastParameter();
  VELposition p;
  VELvector d;
  // The derivative is taken from the inner side at each end, above at the start and below at the
  // end, so it belongs to a span of the curve itself.
  bs3_curve_evaluate(t, cur, p, &d, 1, atStart ? evaluate_curve_above : evaluate_curve_below);
  return VELunit_vector(d);
}

}  // namespace

int bs3_curve_compat(bs3_curve a, bs3_curve b) {
  if (a == nullptr || b == nullptr) return 0;
  const double tol = bs3_curve_knottol();
  // The two ranges must already agree, as nothing here reparametrises; 0 to 1 against 0 to 2
  // returns 0.
  if (std::fabs(a->first() - b->first()) > tol || std::fabs(a->last() - b->last()) > tol) return 0;
  return guarded(
      [&]() {
        // All the work is done on copies, so a return of 0 or an exception partway leaves a and b
        // as they were.
        Handle(Geom_BSplineCurve) ca = Handle(Geom_BSplineCurve)::DownCast(a->occ()->Copy());
        Handle(Geom_BSplineCurve) cb = Handle(Geom_BSplineCurve)::DownCast(b->occ()->Copy());
        const int degree = std::max(ca->Degree(), cb->Degree());
        // Degrees come before knots because raising the degree also raises the multiplicity of the
        // existing knots, which would upset a comparison made earlier.
        if (ca->Degree() < degree) ca->IncreaseDegree(degree);
        if (cb->Degree() < degree) cb->IncreaseDegree(degree);
        insertKnotsOf(ca, cb);
        insertKnotsOf(cb, ca);
        // Both curves are replaced or neither is, so the caller never gets a half-matched pair.
        if (ca->NbPoles() != cb->NbPoles()) return 0;
        a->replace(ca);
        b->replace(cb);
        return 1;
      },
      0);
}

int bs3_curve_fix_extra_knots(bs3_curve cur, const check_fix& fix) {
  if (cur == nullptr) return 0;
  // fit_tol can tighten the tolerance but not loosen it beyond VELresabs; zero, negative and NaN
  // values give VELresabs.
  const double tol = fix.fit_tol > 0.0 ? std::min(fix.fit_tol, VELresabs) : VELresabs;
  return guarded(
      [&]() {
        Handle(Geom_BSplineCurve) c = Handle(Geom_BSplineCurve)::DownCast(cur->occ()->Copy());
        int removed = 0;
        // Going downwards, a knot that vanishes does not shift the ones still to be visited. The
        // first and last knots are left out because they bound the curve. Each success lowers a
        // multiplicity by one, so a superfluous triple knot adds 3 to the count.
        for (int i = c->NbKnots() - 1; i >= 2; --i) {
          // One knot at a time, as long as the curve stays where it was.
          while (i <= c->NbKnots() - 1 && c->RemoveKnot(i, c->Multiplicity(i) - 1, tol)) {
            ++removed;
          }
        }
        // A curve that lost nothing keeps its id and its samples.
        if (removed > 0) cur->replace(c);
        return removed;
      },
      0);
}

namespace {

// Counts neighbouring pairs, not points: three equal poles in a row give 2. The last pole is not
// compared with the first.
int coincidentPoles(const Handle(Geom_BSplineCurve)& c, double tol) {
  int count = 0;
  for (int i = 1; i < c->NbPoles(); ++i) {
    if (c->Pole(i).Distance(c->Pole(i + 1)) < tol) ++count;
  }
  return count;
}

double coincidenceTolerance(double tol) { return tol > 0.0 && std::isfinite(tol) ? tol : VELresabs; }

}  // namespace

int bs3_curve_coincident_ctrlpts(bs3_curve cur, double tol) {
  if (cur == nullptr) return 0;
  return coincidentPoles(cur->occ(), coincidenceTolerance(tol));
}

int bs3_curve_fix_coi_verts(bs3_curve cur, const check_fix& fix, check_fix&) {
  if (cur == nullptr) return 0;
  const double tol = coincidenceTolerance(fix.fit_tol);
  if (coincidentPoles(cur->occ(), tol) == 0) return 0;
  return guarded(
      [&]() {
        Handle(Geom_BSplineCurve) c = Handle(Geom_BSplineCurve)::DownCast(cur->occ()->Copy());
        const int before = c->NbPoles();
        // Each round removes one knot whose removal keeps the curve and lowers the number of
        // coincidences; a knot that does neither stays.
        bool progress = true;
        while (progress && coincidentPoles(c, tol) > 0) {
          progress = false;
          const int coincidences = coincidentPoles(c, tol);
          for (int k = 2; k <= c->NbKnots() - 1 && !progress; ++k) {
            // RemoveKnot changes the curve as soon as it succeeds, even if the coincidences stay.
            // The attempt is therefore made on a copy that can be thrown away.
            Handle(Geom_BSplineCurve) trial = Handle(Geom_BSplineCurve)::DownCast(c->Copy());
            if (!trial->RemoveKnot(k, trial->Multiplicity(k) - 1, tol)) continue;
            if (coincidentPoles(trial, tol) >= coincidences) continue;
            // Knot indices may have changed, so the search starts again from the first inner knot.
            // The number of coincidences falls in each successful round, which bounds the loop.
            c = trial;
            progress = true;
          }
        }
        // Taking one from a knot's multiplicity takes away one pole, so the difference in poles is
        // the number of removals.
        const int removed = before - c->NbPoles();
        if (removed > 0) cur->replace(c);
        return removed;
      },
      0);
}

double bs3_curve_set_fitol(int num_pts, const VELposition pts[], double tol) {
  // 0.0 marks unusable input: too few points, a null array or a non-finite number. Otherwise the
  // answer is at least VELresabs.
  if (num_pts < 2 || pts == nullptr || !std::isfinite(tol)) return 0.0;
  for (int i = 0; i < num_pts; ++i) {
    if (!std::isfinite(pts[i].x()) || !std::isfinite(pts[i].y()) || !std::isfinite(pts[i].z())) return 0.0;
  }
  return std::max(tol, VELresabs);
}

bs_form bs3_curve_set_form(bs3_curve cur) { return bs3_curve_determine_form(cur); }

// Tests the control points; if they lie in a plane, so does the curve. On 0 the normal is left as
// it was. A 1 with a zero normal means a straight line or a single point, which fits many planes.
int bs3_curve_planar(bs3_curve cur, VELvector& normal, double tol) {
  if (cur == nullptr) return 0;
  if (!(tol > 0.0)) tol = VELresabs;
  const Handle(Geom_BSplineCurve)& c = cur->occ();
  const int n = c->NbPoles();
  gp_XYZ centre(0, 0, 0);
  for (int i = 1; i <= n; ++i) centre += c->Pole(i).XYZ();
  centre /= n;
  // The plane of least squares: the eigenvector of the scatter matrix with the smallest
  // eigenvalue.
  math_Matrix scatter(1, 3, 1, 3, 0.0);
  for (int i = 1; i <= n; ++i) {
    const gp_XYZ d = c->Pole(i).XYZ() - centre;
    for (int r = 1; r <= 3; ++r)
      for (int s = 1; s <= 3; ++s) scatter(r, s) += d.Coord(r) * d.Coord(s);
  }
  math_Jacobi jacobi(scatter);
  if (!jacobi.IsDone()) return 0;
  // The eigenvalues are not assumed to come sorted, so the smallest and largest are searched for.
  int smallest = 1;
  int largest = 1;
  for (int k = 2; k <= 3; ++k) {
    if (jacobi.Value(k) < jacobi.Value(smallest)) smallest = k;
    if (jacobi.Value(k) > jacobi.Value(largest)) largest = k;
  }
  math_Vector axis(1, 3);
  jacobi.Vector(smallest, axis);
  const gp_XYZ unit(axis(1), axis(2), axis(3));
  double worst = 0.0;
  for (int i = 1; i <= n; ++i) worst = std::max(worst, std::fabs((c->Pole(i).XYZ() - centre) * unit));
  // The eigenvector has unit length, so each product is a distance from the plane in model units
  // and can be compared with tol directly.
  if (worst > tol) return 0;
  // All points on a line: the middle eigenvalue vanishes too, and no plane is singled out.
  int middle = 6 - smallest - largest;
  // The indices 1, 2 and 3 add up to 6, so smallest 3 and largest 1 leave 2. If all eigenvalues
  // are equal, as when all poles coincide, both searches stay at 1 and the subtraction would give
  // 4, which is no valid index.
  if (smallest == largest) middle = smallest;
  math_Vector second(1, 3);
  jacobi.Vector(middle, second);
  const gp_XYZ across(second(1), second(2), second(3));
  double spread = 0.0;
  for (int i = 1; i <= n; ++i) spread = std::max(spread, std::fabs((c->Pole(i).XYZ() - centre) * across));
  normal = spread <= tol ? VELvector(0.0, 0.0, 0.0) : VELvector(unit.X(), unit.Y(), unit.Z());
  return 1;
}

VELunit_vector bs3_curve_start_tangent(bs3_curve cur) { return endTangent(cur, true); }

VELunit_vector bs3_curve_end_tangent(bs3_curve cur) { return endTangent(cur, false); }
