// Coincident rows and columns of a B-spline surface's net removed by knot removal over OCCT, each
// removal checked against the surface as it was.
#include "veltorv/bs3_surface_repair.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <Geom_BSplineSurface.hxx>

#include "occt/bs3_surf_def.h"
#include "occt/bs3_surface_net.h"
#include "occt/occt_convert.h"
#include "veltorv/VELtolerance.h"

using namespace veltorv::detail;

namespace {

constexpr int kSamplesPerSpan = 4;

double coincidenceTolerance(double tol) { return tol > 0.0 && std::isfinite(tol) ? tol : VELresabs; }

int coincidences(const Handle(Geom_BSplineSurface)& s, double tol) {
  return coincident_net_neighbours(s, true, tol) + coincident_net_neighbours(s, false, tol);
}

int knotCount(const Handle(Geom_BSplineSurface)& s, bool inU) { return inU ? s->NbUKnots() : s->NbVKnots(); }
double knot(const Handle(Geom_BSplineSurface)& s, bool inU, int i) { return inU ? s->UKnot(i) : s->VKnot(i); }

// Parameters across the spans between the knots first and last (OCCT's indices), a few to a span,
// both ends included.
std::vector<double> samplesOver(const Handle(Geom_BSplineSurface)& s, bool inU, int first, int last) {
  std::vector<double> out;
  for (int i = first; i < last; ++i) {
    const double a = knot(s, inU, i);
    const double b = knot(s, inU, i + 1);
    for (int k = 0; k < kSamplesPerSpan; ++k) out.push_back(a + (b - a) * k / kSamplesPerSpan);
  }
  out.push_back(knot(s, inU, last));
  return out;
}

// The surface s without one multiplicity of its interior knot k along inU, or null when OCCT
// refuses the removal or the result would lie more than tol from the original surface (earlier
// removals included, so their moves cannot add up). Only the spans the knot supports can change
// along inU; across, every span is sampled.
Handle(Geom_BSplineSurface) withoutKnot(const Handle(Geom_BSplineSurface)& original, const Handle(Geom_BSplineSurface)& s,
                                        bool inU, int k, double tol) {
  Handle(Geom_BSplineSurface) trial = Handle(Geom_BSplineSurface)::DownCast(s->Copy());
  const int mult = inU ? s->UMultiplicity(k) : s->VMultiplicity(k);
  const bool removed = inU ? trial->RemoveUKnot(k, mult - 1, tol) : trial->RemoveVKnot(k, mult - 1, tol);
  if (!removed) return nullptr;
  const int degree = inU ? s->UDegree() : s->VDegree();
  const std::vector<double> along =
      samplesOver(s, inU, std::max(1, k - degree - 1), std::min(knotCount(s, inU), k + degree + 1));
  const std::vector<double> across = samplesOver(s, !inU, 1, knotCount(s, !inU));
  for (double a : along) {
    for (double c : across) {
      const double u = inU ? a : c;
      const double v = inU ? c : a;
      if (original->Value(u, v).Distance(trial->Value(u, v)) > tol) return nullptr;
    }
  }
  return trial;
}

}  // namespace

int bs3_surface_coincident_ctrlpts(bs3_surface sur, double tol) {
  if (sur == nullptr) return 0;
  return coincidences(sur->occ(), coincidenceTolerance(tol));
}

int bs3_surface_fix_degeneracy(bs3_surface sur, const check_fix& fix, check_fix&) {
  if (sur == nullptr) return 0;
  const double tol = coincidenceTolerance(fix.fit_tol);
  if (coincidences(sur->occ(), tol) == 0) return 0;
  return guarded(
      [&]() {
        const Handle(Geom_BSplineSurface) original = sur->occ();
        Handle(Geom_BSplineSurface) s = Handle(Geom_BSplineSurface)::DownCast(original->Copy());
        const int before = s->NbUPoles() + s->NbVPoles();
        // Each round keeps one knot removal that leaves the surface in place and lowers the
        // number of coincidences; a knot that does neither stays.
        bool progress = true;
        while (progress && coincidences(s, tol) > 0) {
          progress = false;
          const int count = coincidences(s, tol);
          for (bool inU : {true, false}) {
            for (int k = 2; k < knotCount(s, inU) && !progress; ++k) {
              Handle(Geom_BSplineSurface) trial = withoutKnot(original, s, inU, k, tol);
              if (trial.IsNull() || coincidences(trial, tol) >= count) continue;
              s = trial;
              progress = true;
            }
          }
        }
        const int removed = before - (s->NbUPoles() + s->NbVPoles());
        if (removed > 0) sur->replace(s);
        return removed;
      },
      0);
}
