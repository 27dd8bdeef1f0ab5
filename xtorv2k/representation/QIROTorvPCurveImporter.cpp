/*
 * Reads a source B-spline parameter curve through the geometry exporter and builds a kernel 2D
 * B-spline from it. CreatePCurve composes the source parameterisation and checks the kind,
 * CreateBSplinePCurve fetches the data, MakeBs2Curve builds the curve, and
 * FixCoincidentControlPoints may replace it with a corrected one. map_ acts on the curve's own
 * parameter, while faceMap_ acts on the control points' coordinates. made_ and handedOut_ carry
 * ownership through these steps: until the flag is set, the destructor frees the curve.
 */
#include "representation/QIROTorvPCurveImporter.h"

#include <vector>

#include "qirobase/Gk_ErrMgr.h"
#include "qirobase/QIROOptionUtils.h"
#include "qirobase/QIROWeightPoint2D.h"
#include "qirogeometry/Gk_SplineUtil.h"
#include "qirogeometry/QIROBSCurveDef2D.h"
#include "qirogeometry/QIROBSplineDef2D.h"
#include "qirogeometry/QIROBSplineSplitUtilWeight2D.h"
#include "qirotorvbase/Tv_OptionDoc.h"
#include "util/tv_pt2.h"
#include "veltorv/COEDGE.h"
#include "veltorv/FACE.h"
#include "veltorv/LOOP.h"
#include "veltorv/PCURVE.h"
#include "veltorv/SURFACE.h"
#include "veltorv/api_block.h"
#include "veltorv/bs3_curve_repair.h"
#include "veltorv/curve_check.h"
#include "veltorv/error_system.h"
#include "veltorv/intcurve.h"
#include "veltorv/pcurve.h"
#include "xkern2k/QIROGeometryExporter.h"
#include "xkern2k/QIROParamClosureType.h"
#include "xkern2k/QIROSurfaceType.h"

QIROTorvPCurveImporter::QIROTorvPCurveImporter(QIROGeometryExporter* exporter,
                                               const QIROIdentifier& pcurve,
                                               const Gk_BiLinMap& faceMap, const Gk_Domain& domain,
                                               Gk_SurfApproxInfoHandle)
    : exporter_(exporter), pcurveId_(pcurve), faceMap_(faceMap), domain_(domain) {}

QIROTorvPCurveImporter::QIROTorvPCurveImporter(QIROGeometryExporter* exporter,
                                               const QIROIdentifier& pcurve, COEDGE* coedge,
                                               const Gk_BiLinMap& faceMap, const Gk_Domain& domain,
                                               bool forward, Gk_SurfApproxInfoHandle)
    : exporter_(exporter), pcurveId_(pcurve), coedge_(coedge), faceMap_(faceMap),
      forward_(forward), domain_(domain) {}

QIROTorvPCurveImporter::~QIROTorvPCurveImporter() {
  if (!handedOut_) bs2_curve_delete(made_);
}

// Sets the flag even when made_ is null, so a call before CreatePCurve would keep the destructor
// from freeing a curve made later. A curve can also be returned after a failure for lack of a
// surface, so the status has to be looked at as well.
bs2_curve QIROTorvPCurveImporter::GetResult() {
  handedOut_ = true;
  return made_;
}

VELIResult QIROTorvPCurveImporter::CreatePCurve() {
  if (exporter_ == nullptr) return QIROResult::Failure;
  double scale = 1.0;
  double offset = 0.0;
  bool flag = true;
  exporter_->GetPCurveParameterization(pcurveId_, scale, offset, flag);
  map_.compose(Gk_LinMap(scale, offset), false);
  // Kept before any build, because MakeBs2Curve resets map_ to the identity.
  sourceMap_ = map_;
  int kind = 0;
  exporter_->GetPCurveType(pcurveId_, kind);
  if (kind != QIROPCurveTypeBSpline) return QIROResult::Failure;
  return CreateBSplinePCurve();
}

VELIResult QIROTorvPCurveImporter::CreateBSplinePCurve() {
  int degree = 0, n = 0, nKnots = 0, closure = 0;
  double* points = nullptr;
  double* knots = nullptr;
  int* mults = nullptr;
  double* weights = nullptr;
  const VELIResult data =
      exporter_->GetNurbsPCurveData(pcurveId_, degree, n, points, nKnots, knots, mults, weights, closure);
  // A curve that is merely closed is treated as periodic too.
  const bool periodic =
      closure == QIROParamClosureTypeClosed || closure == QIROParamClosureTypePeriodic;
  const QIROBSplineDef2D definition(degree, n, points, nKnots, knots, mults, weights, periodic);
  exporter_->DeleteNurbsPCurveData(points, knots, mults, weights);
  // The status is tested only after the arrays are released, so a failed query releases them as
  // well.
  if (data != QIROResult::Ok) return QIROResult::Failure;
  MakeBs2Curve(QIROBSCurveDef2D(definition));
  if (made_ == nullptr) return QIROResult::Failure;
  // Gets the definition in source parameters again, since MakeBs2Curve maps only its own copy.
  FixCoincidentControlPoints(QIROBSCurveDef2D(definition));
  if (made_ == nullptr) return QIROResult::Failure;
  if (coedge_ == nullptr) return QIROResult::Ok;
  // The coedge must already be in a loop of a face with a surface. Otherwise the built curve stays
  // with the importer and no PCURVE is created.
  const LOOP* loop = coedge_->loop();
  const FACE* face = loop != nullptr ? loop->face() : nullptr;
  const SURFACE* surf = face != nullptr ? face->geometry() : nullptr;
  if (surf == nullptr) return QIROResult::Failure;
  // The kernel pcurve takes the B-spline; the coedge's PCURVE holds its own copy of the pcurve,
  // whose spline is from then on the made curve.
  const pcurve made(made_, VELresfit, surf->equation(), -1, -1, -1, -1, true, -1.0);
  PCURVE* attached = new PCURVE(made);
  coedge_->set_geometry(attached, true);
  // made_ now points into the coedge's PCURVE, so the flag set next keeps the destructor from
  // deleting a spline that the coedge uses.
  made_ = attached->equation().cur();
  handedOut_ = true;
  return QIROResult::Ok;
}

void QIROTorvPCurveImporter::MakeBs2Curve(const QIROBSCurveDef2D& definition) {
  QIROBSplineDef2D copy = definition.getBSplineDef();
  copy.apply(map_);
  map_ = Gk_LinMap(1.0, 0.0);
  // Reversal negates the parameter: with forward_ false, a curve over [2, 5] runs over [-5, -2].
  // It follows map_, so the source's scale and offset are already in.
  copy.apply(Gk_LinMap(forward_ ? 1.0 : -1.0, 0.0));
  if (!copy.isClampedEnds()) {
    Gk_ErrMgr::checkAbort();
    Gk_ErrMgr::doAssert("QIROTorvPCurveImporter", __LINE__);
    if (copy.getPartition().n_brk() >= 2) {
      QIROBSplineSplitUtilWeight2D(copy).subset(copy.getPartition().domain());
    }
  }
  const std::vector<double> knots = copy.getPartition().knotList(true);
  const int n = copy.numberOfControlPoints();
  if (n < 2) {
    Gk_ErrMgr::checkAbort();
    Gk_ErrMgr::doAssert("QIROTorvPCurveImporter", __LINE__);
    return;
  }
  std::vector<VELposition> positions;
  std::vector<double> weights;
  // Each point is a copy, so the polygon keeps its source coordinates. The face map is linear in
  // each coordinate, so mapping the control points maps the whole curve.
  for (QIROWeightPoint2D p : copy.getPolygon()) {
    faceMap_.apply(p);
    positions.push_back(Tv_Pt2(p.GetCoords()));
    weights.push_back(p.GetWeight());
  }
  bs2_curve made = nullptr;
  int err = 0;
  EXCEPTION_BEGIN
    made = bs2_curve_from_ctrlpts(copy.degree(), copy.isRational() ? 1 : 0, 0,
                                  copy.isPeriodic() ? 1 : 0, n, positions.data(),
                                  copy.isRational() ? weights.data() : nullptr, VELresabs,
                                  static_cast<int>(knots.size()),
                                  knots.empty() ? nullptr : knots.data(), VELresnor);
  EXCEPTION_END(err)
  if (err != 0) sys_error(err);
  made_ = made;
}

void QIROTorvPCurveImporter::FixCoincidentControlPoints(const QIROBSCurveDef2D& definition) {
  if (!QIROOptionUtils::GetBoolValue(Tv_OptionDoc::FixCtrlPtCoinOfPCurve) || made_ == nullptr) {
    return;
  }
  // The check works on 3D splines, so the 2D curve is lifted for it; the lifted curve serves the
  // check alone.
  const intcurve lifted(bs2_curve_to_bs3_curve(made_), VELresabs);
  check_status_list* wanted = check_status_list::add_error(nullptr, check_coincident_ctrlpts);
  check_fix input;
  check_fix result;
  check_status_list* found = bs3_curve_check(lifted.cur(), &lifted, input, result, wanted);
  const bool coincident = found != nullptr && found->status() == check_coincident_ctrlpts;
  check_status_list::delete_list(found);
  check_status_list::delete_list(wanted);
  if (!coincident) return;
  QIROBSplineDef2D corrected = definition.getBSplineDef();
  // The correction works on the source definition, not on the made curve, so the rebuild has to
  // apply the parameter map, the direction and the face map once more. Its tolerance is a tenth of
  // VELresabs.
  Gk_SplineUtil::correctCrvCoincidentVertices(corrected, VELresabs / 10.0);
  bs2_curve_delete(made_);
  // The first build used the source's parameterisation up; the rebuild needs it again.
  map_ = sourceMap_;
  MakeBs2Curve(QIROBSCurveDef2D(corrected));
}
