// Tightening a parameter curve's control hull onto a 3D curve by knot insertion.
#include "veltorv/pcurve.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <Geom2d_BSplineCurve.hxx>
#include <Precision.hxx>
#include <Standard_Failure.hxx>
#include <Standard_ErrorHandler.hxx>
#include <TColStd_Array1OfReal.hxx>

#include "occt/bs2_curve_def.h"
#include "veltorv/VELtolerance.h"
#include "veltorv/curve.h"
#include "veltorv/surface.h"

namespace {

constexpr int kDefaultRounds = 8;
constexpr int kMaxControlPoints = 2048;

// The knot parameters that halve the spans the offending control points act on (1-based pole
// indices), each once.
std::vector<double> splitParameters(const Geom2d_BSplineCurve& bs, const std::vector<int>& offenders) {
  TColStd_Array1OfReal flat(1, bs.NbPoles() + bs.Degree() + 1);
  bs.KnotSequence(flat);
  std::vector<double> mids;
  for (int pole : offenders) {
    // Pole i acts on the parameters between flat knots i and i + degree + 1.
    for (int j = pole; j <= pole + bs.Degree() && j + 1 <= flat.Upper(); ++j) {
      if (flat(j + 1) - flat(j) > Precision::PConfusion()) mids.push_back(0.5 * (flat(j) + flat(j + 1)));
    }
  }
  std::sort(mids.begin(), mids.end());
  mids.erase(std::unique(mids.begin(), mids.end(),
                         [](double a, double b) { return std::fabs(a - b) <= Precision::PConfusion(); }),
             mids.end());
  return mids;
}

}  // namespace

bool pcurve::check_hull_curve_enclosure(const curve* cu, const surface* bounded_sf, double tol, int max_rounds) {
  const surface* sf = bounded_sf != nullptr ? bounded_sf : surf_.get();
  if (cur_ == nullptr || cu == nullptr || sf == nullptr || std::isnan(tol)) return false;
  if (!(tol > 0.0)) tol = VELresfit;
  const int rounds = max_rounds > 0 ? max_rounds : kDefaultRounds;
  for (int round = 0;; ++round) {
    const opencascade::handle<Geom2d_BSplineCurve>& bs = cur_->occ();
    std::vector<int> offenders;
    for (int i = 1; i <= bs->NbPoles(); ++i) {
      const gp_Pnt2d pole = bs->Pole(i);
      const VELposition image = sf->eval_position(VELpar_pos(pole.X() + offset_.du, pole.Y() + offset_.dv));
      VELposition foot;
      // A control point the curve has no foot for counts as outside.
      if (!cu->point_perp(image, foot) || !((image - foot).len() <= tol)) offenders.push_back(i);
    }
    if (offenders.empty()) return true;
    if (round == rounds || bs->NbPoles() >= kMaxControlPoints) return false;
    const std::vector<double> mids = splitParameters(*bs, offenders);
    if (mids.empty()) return false;
    opencascade::handle<Geom2d_BSplineCurve> refined = opencascade::handle<Geom2d_BSplineCurve>::DownCast(bs->Copy());
    try {
      OCC_CATCH_SIGNALS
      for (double t : mids) refined->InsertKnot(t, 1, Precision::PConfusion());
    } catch (const Standard_Failure&) {
      return false;
    }
    cur_->replace(refined);
  }
}
