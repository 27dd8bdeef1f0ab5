// The curve importer's B-spline road, with the closure and periodicity repairs of B-spline edges.
#include <cmath>

#include "geom/tv_curvexltr.h"
#include "geom/tv_edgecurvefix.h"
#include "geom/tv_splinebuild.h"
#include "qirobase/QIROOptionUtils.h"
#include "qirogeometry/Gk_SplineUtil.h"
#include "qirogeometry/QIROBSplineDef3D.h"
#include "qirotorvbase/Tv_OptionDoc.h"
#include "representation/QIROTorvCurveImporter.h"
#include "util/tv_crvapprox.h"
#include "util/tv_fixpcurve.h"
#include "veltorv/COEDGE.h"
#include "veltorv/CURVE.h"
#include "veltorv/EDGE.h"
#include "veltorv/ENTITY_LIST.h"
#include "veltorv/FACE.h"
#include "veltorv/LOOP.h"
#include "veltorv/PCURVE.h"
#include "veltorv/SURFACE.h"
#include "veltorv/api_block.h"
#include "veltorv/api_topology.h"
#include "veltorv/bs3_curve_repair.h"
#include "veltorv/error_system.h"
#include "veltorv/intcurve.h"
#include "veltorv/pcurve.h"
#include "xkern2k/QIRO3DCurveType.h"
#include "xkern2k/QIROGeometryExporter.h"
#include "xkern2k/QIROParamClosureType.h"

using namespace xtorv2k::detail;


// Fetches the NURBS form and picks one of two builds by option: the exact one keeps the source's
// spline, the other may rebuild it on the edge's faces.
VELIResult QIROTorvCurveImporter::CreateSpline() {
  if (exporter_ == nullptr) return QIROResult::Failure;
  int degree = 0, n = 0, nKnots = 0, closure = 0;
  double* points = nullptr;
  double* knots = nullptr;
  int* mults = nullptr;
  double* weights = nullptr;
  const VELIResult result = exporter_->GetNurbsCurveData(curveId_, degree, n, points, nKnots,
                                                         knots, mults, weights, closure);
  if (result != QIROResult::Ok) {
    // A line or conic sent here only because its edge is imprecise keeps its own road when the
    // source has no NURBS form of it, instead of being lost.
    if (sourceType_ == QIRO3DCurveTypeLine) return CreateLine();
    if (sourceType_ == QIRO3DCurveTypeCircle || sourceType_ == QIRO3DCurveTypeEllipse) {
      return CreateEllipse(sourceType_ == QIRO3DCurveTypeCircle);
    }
    return result;
  }
  // Closed and periodic sources are both defined as periodic.
  const bool periodic =
      closure == QIROParamClosureTypeClosed || closure == QIROParamClosureTypePeriodic;
  QIROBSplineDef3D definition(degree, n, points, nKnots, knots, mults, weights, periodic);
  // The arrays are gone after this line; from here on only the definition may be read.
  exporter_->DeleteNurbsCurveData(points, knots, mults, weights);
  if (QIROOptionUtils::GetBoolValue(Tv_OptionDoc::CreateExactCurve)) {
    return CreateExactSpline(definition);
  }
  return CreateSplineOnFaces(definition);
}

// Changes the definition it is given, then stores the curve. With fewer than two control points,
// or when nothing is built, the fields stay as they were, which is why callers test them
// afterwards.
void QIROTorvCurveImporter::createSplineCurve(QIROBSplineDef3D& definition) {
  if (definition.numberOfControlPoints() < 2) return;
  makeDefinitionG1(definition, skipG1_);
  definition.apply(map_);
  bs3_curve bs3 = nullptr;
  curve* made = intcurveFromDefinition(definition, morph_, true, bs3);
  if (made == nullptr) return;
  setCurve(made, bs3);
  // The definition now carries the mapping, and callers may build from it again. With a map of 2t
  // + 1 a parameter 3 has become 7; a second pass would make it 15, so the map is reset to
  // identity.
  map_ = Gk_LinMap(1.0, 0.0);
}

void QIROTorvCurveImporter::FixCtrlPtCoinOfCurve(QIROBSplineDef3D& definition) {
  if (curve_ == nullptr || !QIROOptionUtils::GetBoolValue(Tv_OptionDoc::FixCntrlPtCoincidence)) {
    return;
  }
  if (firstBs3Status(bs3_, curve_, check_coincident_ctrlpts) != check_coincident_ctrlpts) return;
  // The fields go with the curve, so that a rebuild that makes nothing leaves nothing behind.
  setCurve(nullptr);
  // The tolerance shrinks with the degree: for degree 3 it is 0.9 times VELresabs. The degree must
  // not be zero.
  const double tol = VELresabs / definition.degree() * 2.7;
  // The correction works on a copy, so the caller's definition keeps its control points for later
  // closure tests.
  QIROBSplineDef3D corrected = definition;
  Gk_SplineUtil::correctCrvCoincidentVertices(corrected, tol);
  createSplineCurve(corrected);
}

bool QIROTorvCurveImporter::NeedToCloseBSCurve(const QIROBSplineDef3D& definition) {
  return needToCloseBSCurve(edge_, domain_, definition);
}

bool QIROTorvCurveImporter::FixIntcurvePeriodicity(bool& replaced) {
  return fixIntcurvePeriodicity(edge_, domain_, curve_, bs3_, replaced);
}

// Closes the definition before the first build, unlike CreateSplineOnFaces, which builds first and
// retries. Parameter curves are repaired last, once the edge's curve and range are settled.
VELIResult QIROTorvCurveImporter::CreateExactSpline(QIROBSplineDef3D& definition) {
  QIROBSplineDef3D copy = definition;
  if (NeedToCloseBSCurve(copy)) closeDefinition(copy);
  createSplineCurve(copy);
  if (bs3_ == nullptr && curve_ == nullptr) return QIROResult::Failure;
  FixCtrlPtCoinOfCurve(copy);
  if (edge_ == nullptr) return QIROResult::Ok;
  fixCurve();
  snapClosedEdgeVertices(edge_, domain_.low());
  COEDGE* c1 = edge_->coedge();
  // A curve on an edge without a loop is complete already, as there is no face to hold parameter
  // curves.
  if (c1 == nullptr || c1->loop() == nullptr || curve_ == nullptr) return QIROResult::Ok;
  COEDGE* c2 = c1->partner() != c1 ? c1->partner() : nullptr;
  // Read after the vertices are snapped, because the repair below has to work with the final
  // range.
  VELinterval range = edgeCurveRange(edge_);
  repairCollapsedRange(edge_, domain_, range);
  fillCoedgeRing(edge_);
  Tv_FixPCurve::FixPCurveOnParametricSurface(c1);
  if (c2 != nullptr) Tv_FixPCurve::FixPCurveOnParametricSurface(c2);
  return QIROResult::Ok;
}

// Builds the spline, lets rebuildOnFaces exchange it for one fitted to the faces, and starts over
// once with a closed definition if the edge still needs closing.
VELIResult QIROTorvCurveImporter::CreateSplineOnFaces(QIROBSplineDef3D& definition) {
  QIROBSplineDef3D copy = definition;
  createSplineCurve(copy);
  if (bs3_ == nullptr && curve_ == nullptr) return QIROResult::Failure;
  FixCtrlPtCoinOfCurve(copy);
  if (edge_ == nullptr) return QIROResult::Ok;
  if (QIROOptionUtils::GetBoolValue(Tv_OptionDoc::MakeBs3CrvPeriodic)) {
    bool replaced = false;
    FixIntcurvePeriodicity(replaced);
  }
  fixCurve();
  snapClosedEdgeVertices(edge_, domain_.low());
  curve* made = curve_;
  rebuildOnFaces(edge_, domain_, made);
  // The rebuilt curve replaced (and deleted) the one made here.
  if (made != curve_) {
    curve_ = made;
    // The spline data must follow the exchanged curve, since the old pointer belonged to the
    // deleted one. The cast relies on the rebuilt curve being an intcurve.
    bs3_ = static_cast<const intcurve*>(curve_)->cur();
  }
  // The flag is a member, so the call below cannot recurse a second time, even if closing the
  // definition did not help. The edge's geometry is cleared first so that the retry does not meet
  // the first attempt.
  if (!closureRetried_ && NeedToCloseBSCurve(copy)) {
    closureRetried_ = true;
    closeDefinition(copy);
    clearEdgeGeometry(edge_);
    return CreateSplineOnFaces(copy);
  }
  return QIROResult::Ok;
}

bool QIROTorvCurveImporter::fixPCurve(COEDGE* coedge, FACE* face) {
  return pcurveFromEdgeCurve(edge_, coedge, face);
}
