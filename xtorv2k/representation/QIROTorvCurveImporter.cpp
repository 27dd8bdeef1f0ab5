// The curve importer's construction, dispatch, lines and conics.
#include "representation/QIROTorvCurveImporter.h"

#include <cmath>

#include "qirobase/Gk_Def.h"
#include "qirobase/Gk_ErrMgr.h"
#include "qirobase/Gk_Func.h"
#include "qirobase/QIROOptionUtils.h"
#include "qirotorvbase/Tv_AttribTransfer.h"
#include "qirotorvbase/Tv_OptionDoc.h"
#include "util/tv_fixpcurve.h"
#include "util/tv_pt3.h"
#include "util/tv_vec3.h"
#include "veltorv/CURVE.h"
#include "veltorv/EDGE.h"
#include "veltorv/ellipse.h"
#include "veltorv/intcurve.h"
#include "veltorv/straight.h"
#include "veltorv/torv_printf.h"
#include "xkern2k/QIRO3DCurveType.h"
#include "xkern2k/QIROBRepExporter.h"
#include "xkern2k/QIROGeometryExporter.h"

namespace {

// Process-wide number of intersection edges tagged so far; read and raised on the importing
// thread only.
int intersectionEdges = 0;

// Upper limit, itself excluded, for the parameter span of an arc that FixSmallEllipseArc may
// replace.
constexpr double kSmallArc = 0.0006;

}  // namespace

int QIROTorvCurveImporter::IntersectionEdgeCount() { return intersectionEdges; }

QIROTorvCurveImporter::QIROTorvCurveImporter(QIROGeometryExporter* exporter,
                                             const QIROIdentifier& curve, const Gk_Domain& domain,
                                             double tolerance, const QIROMorph3D& morph,
                                             bool skipG1, bool limitToDomain)
    : exporter_(exporter), curveId_(curve), domain_(domain), tolerance_(tolerance), morph_(morph),
      skipG1_(skipG1), limitToDomain_(limitToDomain) {
  if (exporter_ != nullptr) exporter_->GetCurveType(curveId_, curveType_);
  sourceType_ = curveType_;
}

QIROTorvCurveImporter::QIROTorvCurveImporter(QIROGeometryExporter* exporter,
                                             const QIROIdentifier& curve, EDGE* edge, bool sense,
                                             const Gk_Domain& domain, const QIROMorph3D& morph,
                                             bool skipG1)
    : exporter_(exporter), curveId_(curve), edge_(edge), sense_(sense), domain_(domain),
      tolerance_(VELresfit), morph_(morph), skipG1_(skipG1) {
  if (exporter_ != nullptr) exporter_->GetCurveType(curveId_, curveType_);
  sourceType_ = curveType_;
}

QIROTorvCurveImporter::QIROTorvCurveImporter(QIROBRepExporter* source, const QIROIdentifier& edge,
                                             EDGE* target, const QIROMorph3D& morph, bool skipG1)
    : edge_(target), tolerance_(VELresfit), morph_(morph), skipG1_(skipG1), sourceEdge_(edge),
      source_(source) {
  // With no source the exporter stays null and the curve type 0; the line and conic builders test
  // for that exporter.
  if (source_ == nullptr) return;
  source_->GetGeometryExporter(exporter_);
  source_->GetCurveFromEdge(sourceEdge_, curveId_);
  if (exporter_ != nullptr) exporter_->GetCurveType(curveId_, curveType_);
  sourceType_ = curveType_;
  double low = 0.0;
  double high = 0.0;
  source_->GetEdgeDomain(sourceEdge_, low, high);
  domain_ = Gk_Domain(low, high, Gk_Def::FuzzKnot);
  source_->IsEdgeForward(sourceEdge_, sense_);
  double edgeTolerance = 0.0;
  source_->IsEdgePrecise(sourceEdge_, edgePrecise_, edgeTolerance);
  // A precise edge keeps the fit tolerance set above; the edge's own tolerance counts only when
  // the source calls the edge imprecise.
  if (!edgePrecise_) tolerance_ = edgeTolerance;
}

QIROTorvCurveImporter::~QIROTorvCurveImporter() { delete curve_; }

void QIROTorvCurveImporter::setCurve(curve* made, bs3_curve bs3) {
  // The test allows the current curve to be set again without deleting it. Leaving out the second
  // argument clears bs3_, so no pointer to the B-spline of a deleted intcurve is kept.
  if (made != curve_) delete curve_;
  curve_ = made;
  bs3_ = bs3;
}

void QIROTorvCurveImporter::debugText(const char* text) const {
  if (QIROOptionUtils::GetBoolValue(Tv_OptionDoc::EnableDebugPrintfs)) torv_printf("%s", text);
}

VELIResult QIROTorvCurveImporter::CreateCurve() {
  double scale = 1.0;
  double offset = 0.0;
  bool flag = true;
  if (exporter_ != nullptr) exporter_->GetCurveParameterization(curveId_, scale, offset, flag);
  map_.compose(Gk_LinMap(scale, offset), false);
  // Carries an edge that runs against its curve as a reversing map. A map of scale 2 and offset 3
  // becomes -2 and -3, marked reversing; ResolveReversedMap then restores 2 and 3 and flips the
  // edge's sense instead. A map that was already reversing loses the mark here, and the sense
  // stays. Both steps must come before the builders, which read map_.
  if (!sense_) map_ = Gk_LinMap(-map_.scale(), -map_.offset(), map_.isRegular(), !map_.isReversing());
  ResolveReversedMap();
  // An imprecise edge whose tolerance is no larger than VELresabs, for example one left at 0,
  // takes the intersection road whatever its source type. sourceType_ keeps the type the source
  // gave.
  if (!edgePrecise_ && VELresabs >= tolerance_) curveType_ = QIRO3DCurveTypeIntersection;
  switch (curveType_) {
    case QIRO3DCurveTypeLine:
      CreateLine();
      break;
    case QIRO3DCurveTypeCircle:
      CreateEllipse(true);
      break;
    case QIRO3DCurveTypeEllipse:
      CreateEllipse(false);
      break;
    case QIRO3DCurveTypeBSpline:
      CreateSpline();
      break;
    case QIRO3DCurveTypeIntersection:
      if (QIROOptionUtils::GetBoolValue(Tv_OptionDoc::CreateIntersectionCurve)) {
        // The edge is tagged with the count before it is raised, so the first gets 0 and the next
        // 1. The number is used up even when the rebuild fails and a spline is made instead.
        Tv_AttribTransfer::setID(edge_, intersectionEdges);
        ++intersectionEdges;
        if (ImportIntersectionCurve() != QIROResult::Ok) CreateSpline();
      } else {
        CreateSpline();
      }
      break;
    default:
      break;
  }
  if (edge_ == nullptr && curve_ != nullptr && limitToDomain_) {
    curve_->limit(VELinterval(domain_.low(), domain_.high()));
  }
  return QIROResult::Ok;
}

void QIROTorvCurveImporter::ResolveReversedMap() {
  if (!map_.isReversing()) return;
  forward_ = !forward_;
  map_ = Gk_LinMap(-map_.scale(), -map_.offset(), map_.isRegular(), false);
  if (edge_ != nullptr) edge_->set_sense(edge_->sense() == FORWARD ? REVERSED : FORWARD, true);
}

void QIROTorvCurveImporter::fixCurve() {
  Gk_ErrMgr::checkAbort();
  if (curve_ == nullptr) Gk_ErrMgr::doAssert("QIROTorvCurveImporter", __LINE__);
  // The edge gets geometry made from the curve, while curve_ itself stays with the importer and is
  // deleted by its destructor.
  if (curve_ != nullptr && edge_ != nullptr) edge_->set_geometry(make_curve(*curve_), true);
}

VELIResult QIROTorvCurveImporter::CreateLine() {
  if (exporter_ == nullptr) return QIROResult::Failure;
  double point[3] = {0, 0, 0};
  double direction[3] = {0, 0, 0};
  const VELIResult result = exporter_->GetLinearCurveData(curveId_, point, direction);
  if (result != QIROResult::Ok) return result;
  Tv_Pt3 root(QIROPoint3D(point[0], point[1], point[2]));
  Tv_Vec3 along(QIROPoint3D(direction[0], direction[1], direction[2]));
  root.Transform(morph_, false);
  along.Transform(morph_, true);
  // The root is moved to the point at parameter 0, after the transforms so that both terms are in
  // target space. With an unchanged placement, root 0, direction (2,0,0), scale -3 and offset 1,
  // the root becomes (2,0,0), the speed -6 and the unit direction (-1,0,0). Parameter 1 then gives
  // x = 2 - 6 = -4, as the source does at -3 + 1 = -2.
  root = Tv_Pt3(root + along * map_.offset());
  // The kernel line runs at a positive speed: a negative scale turns its direction round.
  const double speed = along.Length() * map_.scale();
  VELunit_vector unit = static_cast<VELunit_vector>(along);
  if (speed < 0.0) unit = -unit;
  setCurve(new straight(root, unit, std::fabs(speed)));
  if (edge_ != nullptr) {
    fixCurve();
    Tv_FixPCurve::FixPCurveOnParametricSurface(edge_);
  }
  return QIROResult::Ok;
}

VELIResult QIROTorvCurveImporter::CreateEllipse(bool circle) {
  if (exporter_ == nullptr) return QIROResult::Failure;
  double major = 0.0;
  double minor = 0.0;
  double centre[3] = {0, 0, 0};
  double direction[3] = {0, 0, 0};
  double normal[3] = {0, 0, 0};
  VELIResult result;
  if (circle) {
    result = exporter_->GetCircularCurveData(curveId_, major, centre, direction, normal);
    minor = major;
  } else {
    result = exporter_->GetEllipticalCurveData(curveId_, major, minor, centre, direction, normal);
  }
  if (result != QIROResult::Ok) return result;
  Tv_Pt3 c(QIROPoint3D(centre[0], centre[1], centre[2]));
  Tv_Pt3 axis(QIROPoint3D(direction[0], direction[1], direction[2]));
  Tv_Pt3 n(QIROPoint3D(normal[0], normal[1], normal[2]));
  c.Transform(morph_, false);
  axis.Transform(morph_, true);
  n.Transform(morph_, true);
  // The normal is brought to unit length but the axis is not, so any scale the placement puts on
  // the axis carries over into the length of the major axis.
  n.Normalize();
  double ratio = minor / major;
  // A ratio within FuzzPos of 1 is set to exactly 1, so a nearly round ellipse becomes a true
  // circle.
  if (Gk_Func::equal(ratio, 1.0, Gk_Def::FuzzPos)) ratio = 1.0;
  setCurve(new ellipse(c, static_cast<VELunit_vector>(n), static_cast<VELvector>(axis) * major,
                       ratio, 0.0));
  if (edge_ != nullptr) {
    // Both repairs may replace curve_ with an intcurve, so they must run before fixCurve installs
    // it on the edge. Once the first has done so, the second sees that the curve is no longer an
    // ellipse and returns.
    FixBigEllipses();
    FixSmallEllipseArc();
    fixCurve();
    Tv_FixPCurve::FixPCurveOnParametricSurface(edge_);
  }
  return QIROResult::Ok;
}

// An ellipse replaced by the exact rational B-spline of the arc the edge uses.
static void ellipseToSpline(curve*& made, bs3_curve& bs3, const Gk_Domain& arc) {
  double fit = 0.0;
  bs3_curve spline = bs3_curve_make_ell(*static_cast<const ellipse*>(made), arc.low(), arc.high(),
                                        VELresabs, &fit);
  // Without a spline the ellipse is kept. It is deleted only after the spline has been built from
  // it, and since made and bs3 refer to the importer's members, the replacement needs no setCurve.
  if (spline == nullptr) return;
  delete made;
  made = new intcurve(spline, VELresabs);
  bs3 = spline;
}

void QIROTorvCurveImporter::FixBigEllipses() {
  if (curve_ == nullptr || curve_->type() != ellipse_type_number || edge_ == nullptr) return;
  const double major = static_cast<const ellipse*>(curve_)->major_axis().len();
  if (!(major > VELresabs / VELresmch)) return;
  // On a reversed edge the domain is negated to get the arc on the curve: a domain from 1 to 3
  // becomes one from -3 to -1.
  const Gk_Domain arc = edge_->sense() == REVERSED ? -domain_ : domain_;
  ellipseToSpline(curve_, bs3_, arc);
}

void QIROTorvCurveImporter::FixSmallEllipseArc() {
  if (curve_ == nullptr || curve_->type() != ellipse_type_number || edge_ == nullptr) return;
  const ellipse& e = *static_cast<const ellipse*>(curve_);
  const VELposition a = e.eval_position(domain_.low());
  const VELposition b = e.eval_position(domain_.high());
  const double span = domain_.high() - domain_.low();
  // Both conditions are needed. A full ellipse has coincident ends too, but its span of about 6.28
  // is far above the limit; a short span on a large ellipse can still have its ends further apart
  // than VELresabs. The squared lengths save a square root.
  if (!(span < kSmallArc) || !((a - b).len_sq() < VELresabs * VELresabs)) return;
  const Gk_Domain arc = edge_->sense() == REVERSED ? -domain_ : domain_;
  ellipseToSpline(curve_, bs3_, arc);
}
