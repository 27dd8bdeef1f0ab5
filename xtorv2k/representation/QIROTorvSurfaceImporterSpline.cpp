// The surface importer's B-spline road: NURBS nets made kernel splines, with their collapsed pole
// rows, forms and the coincidence and closure repairs.
#include <algorithm>
#include <vector>

#include "qirobase/QIROOptionUtils.h"
#include "qirobase/QIROWeightPoint3D.h"
#include "qirocommon/QIROEndTaskEvent.h"
#include "qirocommon/VELCStartTaskEvent.h"
#include "qirogeometry/Gk_BSplNetDiscUtil.h"
#include "qirogeometry/Gk_PolygonUtil.h"
#include "qirogeometry/Gk_SplineUtil.h"
#include "qirogeometry/Gk_Span.h"
#include "qirogeometry/QIROBSplineNetDef3D.h"
#include "qirogeometry/QIROPolynetUtil.h"
#include "qirotorvbase/Tv_OptionDoc.h"
#include "representation/QIROTorvSurfaceImporter.h"
#include "util/tv_pt3.h"
#include "veltorv/api_block.h"
#include "veltorv/bs3_surface_check.h"
#include "veltorv/bs3_surface_fit.h"
#include "veltorv/error_system.h"
#include "veltorv/extend_surface.h"
#include "veltorv/spline.h"
#include "xkern2k/QIROGeometryExporter.h"
#include "xkern2k/QIROParamClosureType.h"

namespace {

constexpr double kSeamAngle = 0.0032845;
constexpr double kNetG1 = 0.001;

// True only when both ends are clamped. The last break must have a multiplicity above the degree,
// so a cubic needs at least 4 there. Testing n first keeps an empty partition from being asked for
// break -1.
bool clampedEnds(const Gk_Partition& partition) {
  const int n = partition.n_brk();
  return n > 0 && partition.isClampedStart() && partition.multiplicity(n - 1) > partition.degree();
}

// Gives the form code handed to bs3_surface_from_ctrlpts for one direction: 0 when not periodic, 1
// when periodic with clamped ends but a seam that is not G1, and 2 when the ends are unclamped or
// the seam is G1 within kSeamAngle.
int directionForm(const QIROBSplineNetDef3D& net, bool inU) {
  const bool periodic = inU ? net.isUPeriodic() : net.isVPeriodic();
  if (!periodic) return 0;
  if (!clampedEnds(inU ? net.getUPartition() : net.getVPartition())) return 2;
  QIROBSplineNetDef3D copy = net;
  Gk_BSplNetDiscUtil util(copy);
  return (inU ? util.isG1AtUSeam(kSeamAngle) : util.isG1AtVSeam(kSeamAngle)) ? 2 : 1;
}

QIROBSplineNetDef3D transformed(const QIROBSplineNetDef3D& net, const QIROMorph3D& morph) {
  QIROPolygonNetWeight3D points = net.getNet();
  for (QIROPolygonWeight3D& row : points) {
    for (QIROWeightPoint3D& p : row) {
      QIROPoint3D at = p.GetCoords();
      // False moves the point as a position, translation included; normals and directions are
      // transformed with true. The weight is carried over unchanged.
      at.Transform(morph, false);
      p = QIROWeightPoint3D(at, p.GetWeight(), true);
    }
  }
  return QIROBSplineNetDef3D(net.getUPartition(), net.getVPartition(), points, net.isUPeriodic(),
                             net.isVPeriodic(), net.getUPole(), net.getVPole(), net.getFlag());
}

// Flattens the net with v running fastest, so point (i, j) lands at i * vSize + j: with 4 columns,
// (2, 1) is entry 9. Positions and weights share that index, and both vectors are emptied first so
// they can be refilled.
void readNet(const QIROBSplineNetDef3D& net, std::vector<VELposition>& positions,
             std::vector<double>& weights) {
  positions.clear();
  weights.clear();
  for (int i = 0; i < net.uSize(); ++i) {
    for (int j = 0; j < net.vSize(); ++j) {
      const QIROWeightPoint3D& p = net.getNet()[i][j];
      positions.push_back(Tv_Pt3(p.GetCoords()));
      weights.push_back(p.GetWeight());
    }
  }
}

// The first status of the kernel's spline-surface check asked for one status, announced by the
// check's task events.
int firstSurfaceStatus(bs3_surface bs, const surface* sf, check_status status) {
  check_status_list* wanted = check_status_list::add_error(nullptr, status);
  VELCStartTaskEvent::Fire("SplineSurfaceCheck", "SplineSurfaceCheck", 50);
  check_fix input(1);
  check_fix result(0);
  check_status_list* found = bs3_surface_check(bs, sf, input, result, wanted);
  QIROEndTaskEvent::Fire(QIROResult::Ok, "SplineSurfaceCheck", "SplineSurfaceCheck", 50, true);
  // An empty result gives -1, so the callers' comparison with the status they asked for fails and
  // no repair starts.
  const int first = found != nullptr ? static_cast<int>(found->status()) : -1;
  check_status_list::delete_list(found);
  check_status_list::delete_list(wanted);
  return first;
}

}  // namespace

// Each code is a pair of bits: 1 for the first row or column, 2 for the last, 3 for both. With
// uCode 3 and vCode 0 on a net of 5 rows, rows 0 and 4 are collapsed and the columns are left
// alone.
void QIROTorvSurfaceImporter::CollapseDegenerateRows(QIROPolygonNetWeight3D& net, int uCode,
                                                     int vCode) {
  const int lastRow = net.size() - 1;
  const int lastColumn = net.size() > 0 ? net[0].size() - 1 : -1;
  if (uCode & 1) QIROPolynetUtil::collapseUPlgn(net, 0);
  if (uCode & 2) QIROPolynetUtil::collapseUPlgn(net, lastRow);
  if (vCode & 1) QIROPolynetUtil::collapseVPlgn(net, 0);
  if (vCode & 2) QIROPolynetUtil::collapseVPlgn(net, lastColumn);
}

VELIResult QIROTorvSurfaceImporter::ConvertNetToSpline(QIROBSplineNetDef3D& net,
                                                       bool applyTransformation) {
  // The caller's net is overwritten here and by the steps below, so a caller that needs the net as
  // read must pass a copy.
  if (applyTransformation) net = transformed(net, morph_);
  if (g1Request_ == 1 && !net.isRational()) Gk_BSplNetDiscUtil(net).makeG1(kNetG1);
  const int nu = net.uSize();
  const int nv = net.vSize();
  // An empty or ragged net is turned away before readNet indexes every row up to vSize.
  if (nu * nv == 0 || !net.getNet().isRectangular()) return QIROResult::Failure;
  bs3_surface made = nullptr;
  int err = 0;
  EXCEPTION_BEGIN
    std::vector<VELposition> positions;
    std::vector<double> weights;
    // Either check is enough to make the surface rational in both directions; otherwise the
    // weights are withheld and a null pointer is passed.
    const bool rational =
        Gk_PolygonUtil::checkRationality(net.getNet()) || Gk_PolygonUtil::checkCrossRationality(net.getNet());
    readNet(net, positions, weights);
    // A direction that is not periodic counts as clamped whatever its knots say; only a periodic
    // one is examined.
    const bool uClamped = !net.isUPeriodic() || clampedEnds(net.getUPartition());
    const bool vClamped = !net.isVPeriodic() || clampedEnds(net.getVPartition());
    const std::vector<double> uKnots = net.getUPartition().knotList(uClamped);
    const std::vector<double> vKnots = net.getVPartition().knotList(vClamped);
    int poleU = 0;
    int poleV = 0;
    // The pole tolerance grows with the larger degree: degrees 3 and 5 give 5 * VELresabs. The two
    // codes returned say which border rows and columns shrink to a point.
    set_poles(positions.data(), nu, nv, std::max(net.uDegree(), net.vDegree()) * VELresabs, poleU,
              poleV);
    if (poleU != 0 || poleV != 0) {
      QIROPolygonNetWeight3D points = net.getNet();
      CollapseDegenerateRows(points, poleU, poleV);
      net = QIROBSplineNetDef3D(net.getUPartition(), net.getVPartition(), points,
                                net.isUPeriodic(), net.isVPeriodic(), net.getUPole(),
                                net.getVPole(), net.getFlag());
      // The arrays were filled before the collapse, so they are read again; otherwise the kernel
      // would get the uncollapsed points along with the pole codes.
      readNet(net, positions, weights);
    }
    made = bs3_surface_from_ctrlpts(
        net.uDegree(), rational ? 1 : 0, directionForm(net, true), poleU, nu, net.vDegree(),
        rational ? 1 : 0, directionForm(net, false), poleV, nv, positions.data(),
        rational ? weights.data() : nullptr, VELresabs, static_cast<int>(uKnots.size()),
        uKnots.empty() ? nullptr : uKnots.data(), static_cast<int>(vKnots.size()),
        vKnots.empty() ? nullptr : vKnots.data(), VELresnor);
  EXCEPTION_END(err)
  if (err != 0) {
    // Neither spline_ nor surface_ has been assigned yet, so an error leaves both members as they
    // were.
    bs3_surface_delete(made);
    sys_error(err);
  }
  // A failed conversion clears spline_ but leaves surface_ alone; the closure repair in
  // CreateSplineSurface relies on this to recognise failure.
  spline_ = made;
  if (made == nullptr) return QIROResult::Failure;
  bs3_surface_determine_form_u(made);
  bs3_surface_determine_form_v(made);
  surface_ = new spline(made);
  // The spline holds the description: what the importer keeps is the spline's own.
  spline_ = static_cast<spline*>(surface_)->sur();
  return QIROResult::Ok;
}

VELIResult QIROTorvSurfaceImporter::CreateSplineSurface() {
  int i1 = 0, i2 = 0, i3 = 0, i4 = 0, nuKnots = 0, nvKnots = 0, closureU = 0, closureV = 0;
  double* points = nullptr;
  double* weights = nullptr;
  double* uKnots = nullptr;
  double* vKnots = nullptr;
  int* uMults = nullptr;
  int* vMults = nullptr;
  if (exporter_ == nullptr) return QIROResult::Failure;
  splineTried_ = true;
  const VELIResult result =
      exporter_->GetNurbsSurfaceData(surfaceId_, i1, i2, i3, i4, points, weights, nuKnots, uKnots,
                                     uMults, nvKnots, vKnots, vMults, closureU, closureV);
  if (result != QIROResult::Ok) return result;
  // Closed and periodic are both passed on as periodic; directionForm later tells them apart by
  // the ends and the seam.
  const auto periodic = [](int closure) {
    return closure == QIROParamClosureTypeClosed || closure == QIROParamClosureTypePeriodic;
  };
  const QIROBSplineNetDef3D asRead(i1, i2, i3, i4, points, weights, nuKnots, uKnots, uMults,
                                   nvKnots, vKnots, vMults, periodic(closureU), periodic(closureV),
                                   false);
  // The exporter releases the arrays it handed out. asRead is still used by the repairs below, so
  // it must not depend on them.
  exporter_->DeleteNurbsSurfaceData(points, weights, uKnots, uMults, vKnots, vMults);
  // asRead stays in the source's units because each conversion applies morph_ itself. Reusing a
  // converted net would scale it twice: a factor of 1000 would become 1,000,000.
  QIROBSplineNetDef3D copy = asRead;
  ConvertNetToSpline(copy, true);
  if (spline_ == nullptr && surface_ == nullptr) return QIROResult::Failure;
  ExtendToSpan();
  if (QIROOptionUtils::GetBoolValue(Tv_OptionDoc::FixCntrlPtCoincidence) &&
      firstSurfaceStatus(spline_, surface_, check_coincident_ctrlpts) == check_coincident_ctrlpts) {
    // The description in spline_ belongs to the spline, so both pointers are cleared together. No
    // fallback is kept: if the corrected net does not convert, the whole call fails.
    delete surface_;
    surface_ = nullptr;
    spline_ = nullptr;
    QIROBSplineNetDef3D corrected = asRead;
    Gk_SplineUtil::correctSrfCoincidentVertices(corrected, VELresabs);
    ConvertNetToSpline(corrected, true);
    if (spline_ == nullptr && surface_ == nullptr) return QIROResult::Failure;
  }
  if (QIROOptionUtils::GetBoolValue(Tv_OptionDoc::FixBadSurfaceClosure) &&
      firstSurfaceStatus(spline_, surface_, check_bad_closure) == check_bad_closure) {
    // Unlike the coincidence repair, this one keeps the earlier surface alive until the new one
    // exists. That also guarantees the new surface a different address, which makes the comparison
    // below reliable.
    surface* previous = surface_;
    bs3_surface previousSpline = spline_;
    QIROBSplineNetDef3D closed = asRead;
    Gk_SplineUtil::correctSrfClosure(closed);
    ConvertNetToSpline(closed, true);
    if (surface_ != previous) {
      delete previous;
    } else {
      // The conversion made nothing and cleared spline_, so the earlier description is put back
      // beside the surface that still holds it.
      spline_ = previousSpline;
    }
    if (spline_ == nullptr && surface_ == nullptr) return QIROResult::Failure;
  }
  return QIROResult::Ok;
}

void QIROTorvSurfaceImporter::ExtendToSpan() {
  if (surface_ == nullptr) return;
  if (QIROOptionUtils::GetIntValue(Tv_OptionDoc::DoSplineResurface) != 2 ||
      !QIROOptionUtils::GetBoolValue(Tv_OptionDoc::HealBody)) {
    return;
  }
  // A face without a span is ordinary input: there is nothing to extend to.
  VELpar_box wanted;
  if (!kernelSpanBox(wanted)) return;
  const VELpar_box range = surface_->param_range();
  if (!wanted.finite() || range >> wanted) return;
  API_BEGIN
    extension_info uInfo;
    extension_info vInfo;
    extend_surface(*surface_, wanted, 1, &uInfo, &vInfo);
  API_END
  // The extension's outcome is not needed: an unextended surface is still the surface.
  (void)result;
  // The extension works on the surface in place and may replace its description, so the pointer is
  // fetched again.
  spline_ = static_cast<spline*>(surface_)->sur();
}

// Without a span the box is left untouched, and CreateOffsetSurface depends on that: it presets
// the base's full range and keeps it when this returns false.
bool QIROTorvSurfaceImporter::kernelSpanBox(VELpar_box& box) const {
  if (span_ == nullptr) return false;
  double u[2] = {0.0, 0.0};
  double v[2] = {0.0, 0.0};
  span_->GetDoubles(u, v);
  double lowU = u[0], lowV = v[0], highU = u[1], highV = v[1];
  // The map changes both arguments in place, so each corner goes through as a pair. Two opposite
  // corners are enough because the map is linear: with u scaled by 3 and shifted by 1, a span of 0
  // to 2 becomes 1 to 7.
  map_.apply(lowU, lowV);
  map_.apply(highU, highV);
  box = VELpar_box(VELpar_pos(lowU, lowV), VELpar_pos(highU, highV));
  return true;
}
