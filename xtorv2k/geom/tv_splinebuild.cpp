/*
 * Turns a framework B-spline definition into a kernel curve, in steps that can also be used
 * singly. The full conversion chooses form and knot tolerance, builds the B-spline, optionally
 * repairs it, wraps it in an intcurve and, if the option asks, replaces irregular or
 * self-intersecting curves. The G1 step is not part of that chain, so a caller that wants it must
 * run it on the definition beforehand. A kernel error is held only until the results are cleared,
 * then raised again.
 */
#include "geom/tv_splinebuild.h"

#include <vector>

#include "qirobase/Gk_Def.h"
#include "qirobase/QIROOptionUtils.h"
#include "qirobase/QIROWeightPoint3D.h"
#include "qirogeometry/QIROBSplineDef3D.h"
#include "qirogeometry/QIROBSplineDiscUtil3D.h"
#include "qirotorvbase/Tv_OptionDoc.h"
#include "util/tv_pt3.h"
#include "util/tv_crvapprox.h"
#include "veltorv/api_block.h"
#include "veltorv/bs3_curve_repair.h"
#include "veltorv/curve_check.h"
#include "veltorv/error_system.h"
#include "veltorv/intcurve.h"

namespace xtorv2k::detail {

void makeDefinitionG1(QIROBSplineDef3D& definition, bool skip) {
  if (skip || definition.degree() < 2 ||
      !QIROOptionUtils::GetBoolValue(Tv_OptionDoc::CheckAndFixG13dCrv)) {
    return;
  }
  QIROBSplineDiscUtil3D util(definition,
                             QIROOptionUtils::GetDoubleValue(Tv_OptionDoc::LinearityTolforG1));
  // Where a knot's multiplicity equals the degree, such as a triple knot in a cubic, a B-spline is
  // only sure to be continuous and may have a corner. With MakeG13dCrvAlways on, the test for such
  // corners is skipped and makeG1 runs regardless.
  if (QIROOptionUtils::GetBoolValue(Tv_OptionDoc::MakeG13dCrvAlways) ||
      !util.isG1AtAllKnotDegreeMultiplicities()) {
    util.makeG1();
  }
}

int definitionForm(const QIROBSplineDef3D& definition) {
  if (!definition.isPeriodic()) return 0;
  if (!definition.isClampedEnds()) return 2;
  // The seam test works on a copy because the utility can alter the definition it is given.
  // Clamped ends may meet at an angle, which makes the curve closed (1) but not periodic (2).
  QIROBSplineDef3D copy = definition;
  return QIROBSplineDiscUtil3D(copy, Gk_Def::FuzzSnap).isG1AtSeam() ? 2 : 1;
}

double importKnotTolerance() {
  if (QIROOptionUtils::GetBoolValue(Tv_OptionDoc::UseDifferentKnotTol) &&
      Tv_OptionDoc::KnotTol != nullptr) {
    return QIROOptionUtils::GetDoubleValue(Tv_OptionDoc::KnotTol);
  }
  return bs3_curve_knottol();
}

bs3_curve bs3FromDefinition(const QIROBSplineDef3D& definition, const QIROMorph3D& morph, int form,
                            double knotTol) {
  const int n = definition.numberOfControlPoints();
  std::vector<VELposition> points;
  std::vector<double> weights;
  points.reserve(static_cast<std::size_t>(n));
  for (const QIROWeightPoint3D& p : definition.getPolygon()) {
    Tv_Pt3 at(p.GetCoords());
    at.Transform(morph, false);
    points.push_back(at);
    if (definition.isRational()) weights.push_back(p.GetWeight());
  }
  // The knot list follows the definition's own periodicity, not the form: a form of 1 chosen for a
  // periodic definition still passes false here.
  const std::vector<double> knots = definition.getPartition().knotList(!definition.isPeriodic());
  // The form is split into a closed and a periodic flag: 0 gives 0 and 0, 1 gives 1 and 0, 2 gives
  // 1 and 1.
  return bs3_curve_from_ctrlpts(definition.degree(), definition.isRational() ? 1 : 0,
                                form >= 1 ? 1 : 0, form == 2 ? 1 : 0, n, points.data(),
                                weights.empty() ? nullptr : weights.data(), VELresabs,
                                static_cast<int>(knots.size()),
                                knots.empty() ? nullptr : knots.data(), knotTol);
}

int firstBs3Status(bs3_curve bs3, const curve* cu, check_status status) {
  check_status_list* wanted = check_status_list::add_error(nullptr, status);
  check_fix input;
  check_fix result;
  check_status_list* found = bs3_curve_check(bs3, cu, input, result, wanted);
  // The status has to be read before the list holding it is deleted.
  const int first = found != nullptr ? static_cast<int>(found->status()) : -1;
  check_status_list::delete_list(found);
  check_status_list::delete_list(wanted);
  return first;
}

curve* intcurveFromDefinition(const QIROBSplineDef3D& definition, const QIROMorph3D& morph,
                              bool repairForm, bs3_curve& bs3) {
  bs3 = nullptr;
  curve* made = nullptr;
  int err = 0;
  EXCEPTION_BEGIN
    bs3_curve built =
        bs3FromDefinition(definition, morph, definitionForm(definition), importKnotTolerance());
    if (built != nullptr) {
      // Both repairs come before the intcurve is made, so that it is built on the repaired
      // B-spline. One that is already periodic keeps its form and only loses spare knots.
      if (repairForm) {
        if (!bs3_curve_periodic(built)) bs3_curve_set_form(built);
        bs3_curve_fix_extra_knots(built, check_fix());
      }
      API_BEGIN
        made = new intcurve(built, VELresabs);
      API_END
      if (!result.ok()) {
        delete made;
        made = nullptr;
      }
      // Without an intcurve the B-spline is still this function's to free.
      if (made == nullptr) {
        bs3_curve_delete(built);
      } else {
        // The intcurve now owns the B-spline; bs3 merely points to it and must not be freed
        // separately.
        bs3 = built;
      }
      if (made != nullptr && QIROOptionUtils::GetBoolValue(Tv_OptionDoc::FixCrvSelfIntxn) &&
          (Tv_CrvApproxUtil::CheckCurve(made, check_irregular) ||
           Tv_CrvApproxUtil::CheckCurve(made, check_self_intersects))) {
        Tv_CrvApproxUtil approx;
        // The second attempt, with 10 in place of 20, runs only when the first reports failure.
        if (!approx.replaceCurve(bs3, made, 20)) approx.replaceCurve(bs3, made, 10);
      }
    }
  EXCEPTION_END(err)
  if (err != 0) {
    // Clearing comes first because sys_error does not return, so nothing placed after it would
    // run.
    delete made;
    bs3 = nullptr;
    sys_error(err);
  }
  return made;
}

}  // namespace xtorv2k::detail
