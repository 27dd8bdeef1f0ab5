// The surface tag's B-spline forms: the kernel bs3 surface over a span, the framework net with
// its approximation record, and the net of a spline's own B-spline.
#include "tplgy/tv_surfacetag.h"

#include <memory>

#include "qirobase/Gk_Def.h"
#include "qirobase/Gk_ErrMgr.h"
#include "qirobase/Gk_Func.h"
#include "qirobase/QIROOptionUtils.h"
#include "qirogeometry/Gk_SurfApproxInfo.h"
#include "qirogeometry/Gk_SurfApproxInfoHandle.h"
#include "qirotorvbase/Tv_OptionDoc.h"
#include "tplgy/tv_surfacetagKinds.h"
#include "util/tv_box3.h"
#include "util/tv_pt3.h"
#include "veltorv/VELtolerance.h"
#include "veltorv/api_block.h"
#include "veltorv/bs3_surface.h"

using namespace xtorv2k::detail;

namespace {

// The fit asked of approximations of non-spline surfaces: the tolerance their approximation
// record states.
constexpr double kApproximationFit = VELresfit;
constexpr double kDefaultSplineFit = 0.1;

double wantedSplineFit() {
  if (Tv_OptionDoc::_fitTolForSplineApprox == nullptr) return kDefaultSplineFit;
  const double value = QIROOptionUtils::GetDoubleValue(Tv_OptionDoc::_fitTolForSplineApprox);
  return value == -1.0 ? kDefaultSplineFit : value;
}

// Asks the spline for an approximation at the wanted fit when its own is coarser. A finer
// approximation that covers less of the parameter ranges than the old one is not taken: the old
// one is put back, with its tolerance. Kernel failures leave the approximation as it was.
void refineSpline(spline& local) {
  API_BEGIN
    bs3_surface kept = bs3_surface_copy(local.sur(-1.0));
    const double keptFit = local.fitol();
    const double lu = local.param_range_u().length();
    const double lv = local.param_range_v().length();
    const double wanted = wantedSplineFit();
    if (local.fitol() > wanted) {
      bs3_surface finer = nullptr;
      int err = 0;
      EXCEPTION_BEGIN
        finer = local.sur(wanted);
      EXCEPTION_END(err)
      const double lu2 = local.param_range_u().length();
      const double lv2 = local.param_range_v().length();
      if (err == 0 && finer != nullptr && Gk_Func::lesseq(lu, lu2, Gk_Def::FuzzReal) &&
          Gk_Func::lesseq(lv, lv2, Gk_Def::FuzzReal)) {
        bs3_surface_delete(kept);
      } else if (kept != nullptr) {
        local.set_sur(kept, keptFit);
      }
    } else {
      bs3_surface_delete(kept);
    }
  API_END
}

// Whether the surface is a cone, or an offset of one: the kinds whose limits are dropped before
// conversion, so that the conversion covers what the span asks for.
bool coneOrOffsetOfCone(const SURFACE* s) {
  if (is_CONE(s)) return true;
  if (!is_SPLINE(s)) return false;
  const off_spl_sur* off = dataOf<off_spl_sur>(splineOf(s));
  return off != nullptr && off->get_progenitor() != nullptr &&
         off->get_progenitor()->type() == cone_type_number;
}

bool clampedStart(int degree, const double* knots, int count) {
  for (int k = 1; k <= degree && k < count; ++k) {
    if (!Gk_Func::equal(knots[k], knots[0], Gk_Def::FuzzKnot)) return false;
  }
  return true;
}

QIROBSplineNetDef3D netFromBs3Surface(bs3_surface bs) {
  int dim = 0, rationalU = 0, rationalV = 0, formU = 0, formV = 0, poleU = 0, poleV = 0;
  int nu = 0, nv = 0, degreeU = 0, degreeV = 0, knotCountU = 0, knotCountV = 0;
  VELposition* points = nullptr;
  double* weights = nullptr;
  double* knotsU = nullptr;
  double* knotsV = nullptr;
  bs3_surface_to_array(bs, dim, rationalU, rationalV, formU, formV, poleU, poleV, nu, nv, points,
                       weights, degreeU, knotCountU, knotsU, degreeV, knotCountV, knotsV, 0);
  const bool rational = (rationalU != 0 || rationalV != 0) && weights != nullptr;
  QIROPolygonNetWeight3D net;
  for (int iu = 0; iu < nu && points != nullptr; ++iu) {
    QIROPolygonWeight3D row;
    for (int iv = 0; iv < nv; ++iv) {
      const int k = iu * nv + iv;
      row.append(QIROWeightPoint3D(Tv_Pt3(points[k]), rational ? weights[k] : 1.0, true));
    }
    net.append(row);
  }
  const Gk_Partition uPartition(degreeU, knotsU, knotCountU,
                                knotsU == nullptr || clampedStart(degreeU, knotsU, knotCountU),
                                Gk_Def::FuzzKnot);
  const Gk_Partition vPartition(degreeV, knotsV, knotCountV,
                                knotsV == nullptr || clampedStart(degreeV, knotsV, knotCountV),
                                Gk_Def::FuzzKnot);
  delete[] points;
  delete[] weights;
  delete[] knotsU;
  delete[] knotsV;
  return QIROBSplineNetDef3D(uPartition, vPartition, net, formU == 1 || formU == 2,
                             formV == 1 || formV == 2, QIROBSplineNetDef3D::PoleNotChecked,
                             QIROBSplineNetDef3D::PoleNotChecked, false);
}

}  // namespace

bs3_surf_def* Tv_SurfaceTag::bspline_bs3(const Gk_Span& span) const {
  const SURFACE* s = getDef();
  if (s == nullptr) return nullptr;
  QIROBox3D box;
  if (GetBoundingBox(span, box).isFailure()) return nullptr;
  // The conversion works on a copy: the surface is shared by faces, and neither a finer
  // approximation nor dropped limits belong to the others.
  std::unique_ptr<surface> work(s->equation().copy_surf());
  if (work == nullptr) return nullptr;
  if (is_SPLINE(s)) {
    if (spline* local = dynamic_cast<spline*>(work.get())) refineSpline(*local);
  }
  if (work->subsetted() && coneOrOffsetOfCone(s)) work->unlimit();
  bs3_surface bs = nullptr;
  API_BEGIN
    bs = bs3_surface_make_sur(*work, Tv_Box3(box), kApproximationFit, nullptr, nullptr);
  API_END
  if (!result.ok()) return nullptr;
  return bs;
}

QIROBSplineNetDef3D Tv_SurfaceTag::bspline(const Gk_Span& span, const Gk_ApproxInfo* /*info*/,
                                           Gk_SurfApproxInfoHandle* approx) const {
  if (approx != nullptr) *approx = Gk_SurfApproxInfoHandle();
  bs3_surface bs = bspline_bs3(span);
  QIROBSplineNetDef3D net;
  if (bs != nullptr) {
    net = netFromBs3Surface(bs);
    bs3_surface_delete(bs);
  }
  if (approx != nullptr) {
    const Gk_SurfApproxInfo::Enum state = is_CONE(getDef()) ? Gk_SurfApproxInfo::PCurvesNotNeeded
                                                             : Gk_SurfApproxInfo::PCurvesNeeded;
    *approx = Gk_SurfApproxInfoHandle(
        new Gk_SurfApproxInfo(span, span, state, VELresfit, Gk_ApproxInfo::AnyForm));
  }
  return net;
}

QIROBSplineNetDef3D Tv_SurfaceTag::getSplineSurface() const {
  if (typeId() != Gk_SurfaceType3::BSpline) return QIROBSplineNetDef3D();
  const spline* sp = splineOf(getDef());
  bs3_surface bs = nullptr;
  API_BEGIN
    if (sp != nullptr) bs = sp->sur(-1.0);
  API_END
  if (!result.ok() || bs == nullptr) {
    Gk_ErrMgr::checkAbort();
    Gk_ErrMgr::doAssert("tv_surfacetag", 883);
    return QIROBSplineNetDef3D();
  }
  return netFromBs3Surface(bs);
}
