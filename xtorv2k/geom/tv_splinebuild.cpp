#include "geom/tv_splinebuild.h"

#include <vector>

#include "qirobase/Gk_Def.h"
#include "qirobase/QIROOptionUtils.h"
#include "qirobase/QIROWeightPoint3D.h"
#include "qirogeometry/QIROBSplineDef3D.h"
#include "qirogeometry/QIROBSplineDiscUtil3D.h"
#include "qirotorvbase/Tv_OptionDoc.h"
#include "util/tv_pt3.h"
#include "veltorv/curve_check.h"

namespace xtorv2k::detail {

void makeDefinitionG1(QIROBSplineDef3D& definition, bool skip) {
  if (skip || definition.degree() < 2 ||
      !QIROOptionUtils::GetBoolValue(Tv_OptionDoc::CheckAndFixG13dCrv)) {
    return;
  }
  QIROBSplineDiscUtil3D util(definition,
                             QIROOptionUtils::GetDoubleValue(Tv_OptionDoc::LinearityTolforG1));
  if (QIROOptionUtils::GetBoolValue(Tv_OptionDoc::MakeG13dCrvAlways) ||
      !util.isG1AtAllKnotDegreeMultiplicities()) {
    util.makeG1();
  }
}

int definitionForm(const QIROBSplineDef3D& definition) {
  if (!definition.isPeriodic()) return 0;
  if (!definition.isClampedEnds()) return 2;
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
  const std::vector<double> knots = definition.getPartition().knotList(!definition.isPeriodic());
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
  const int first = found != nullptr ? static_cast<int>(found->status()) : -1;
  check_status_list::delete_list(found);
  check_status_list::delete_list(wanted);
  return first;
}

}  // namespace xtorv2k::detail
