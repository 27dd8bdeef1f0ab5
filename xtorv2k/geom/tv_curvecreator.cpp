/*
 * Builds the kernel curve of one edge from a neutral definition and puts the edge, its vertices
 * and its coedges in line with it. The inherited callback makes the curve and calls the overridden
 * preProcessMap on the way; fixCurve then installs a new CURVE on the edge, and the steps that
 * read the edge's geometry have to follow it. B-splines take the longest path: build, optional
 * periodic form, installation, vertex snapping, rebuild on the faces, and a second build when the
 * first shows that the definition must be closed.
 */
#include "geom/tv_curvecreator.h"

#include "geom/tv_edgecurvefix.h"
#include "qirobase/Gk_ErrMgr.h"
#include "qirobase/QIROOptionUtils.h"
#include "qirogeometry/QIROBSCurveDef3D.h"
#include "qirogeometry/QIROBSplineDef3D.h"
#include "qirotorvbase/Tv_OptionDoc.h"
#include "tplgy/tv_edgetag.h"
#include "tplgy/tv_tagwalk.h"
#include "util/tv_fixpcurve.h"
#include "veltorv/COEDGE.h"
#include "veltorv/CURVE.h"
#include "veltorv/EDGE.h"
#include "veltorv/ENTITY_LIST.h"
#include "veltorv/LOOP.h"
#include "veltorv/VELtolerance.h"
#include "veltorv/api_topology.h"
#include "veltorv/bs3_curve.h"
#include "veltorv/ellipse.h"
#include "veltorv/intcurve.h"

using namespace xtorv2k::detail;

namespace {

// The result still belongs to the curve it is read from, so callers may keep it beside that curve
// but must not delete it.
bs3_curve splineOf(const curve* made) {
  return made != nullptr && made->type() == intcurve_type_number
             ? static_cast<const intcurve*>(made)->cur(-1.0, false)
             : nullptr;
}

}  // namespace

Tv_CurveCreator::Tv_CurveCreator(Tv_EdgeTag* edge, Gk_Domain& domain, const QIROMorph3D& morph,
                                 bool keepAsGiven)
    : Tv_CurveTranslator(domain, VELresfit, morph, keepAsGiven),
      edge_(asEntity<EDGE>(edge)) {}

void Tv_CurveCreator::preProcessMap() {
  Tv_CurveTranslator::preProcessMap();
  const Gk_LinMap& map = getMap();
  if (map.isReversing()) {
    // Scale -2 and offset 3 become 2 and -3 while the edge's sense flips, so the builders meet a
    // forward map, which the ellipse callback asserts.
    if (edge_ != nullptr) edge_->set_sense(edge_->sense() == FORWARD ? REVERSED : FORWARD, true);
    setMap(Gk_LinMap(-map.scale(), -map.offset(), map.isRegular(), false));
  }
  processed_ = getMap();
}

void Tv_CurveCreator::fixCurve() {
  Gk_ErrMgr::checkAbort();
  if (getCurve() == nullptr) Gk_ErrMgr::doAssert("tv_curvexltr", 418);
  if (getCurve() != nullptr && edge_ != nullptr) {
    edge_->set_geometry(make_curve(*getCurve()), true);
  }
}

bool Tv_CurveCreator::fixPCurve(COEDGE* coedge, FACE* face) {
  if (face == nullptr || coedge == nullptr || edge_ == nullptr) return false;
  return pcurveFromEdgeCurve(edge_, coedge, face);
}

void Tv_CurveCreator::doCallback(const QIROLineDef3D& definition) {
  Tv_CurveTranslator::doCallback(definition);
  fixCurve();
  Tv_FixPCurve::FixPCurveOnParametricSurface(edge_);
}

void Tv_CurveCreator::doCallback(const QIROEllipseDef3D& definition) {
  Tv_CurveTranslator::doCallback(definition);
  FixBigEllipses();
  fixCurve();
  Tv_FixPCurve::FixPCurveOnParametricSurface(edge_);
}

void Tv_CurveCreator::FixBigEllipses() {
  const curve* made = getCurve();
  if (made == nullptr || made->type() != ellipse_type_number || edge_ == nullptr) return;
  const ellipse& e = *static_cast<const ellipse*>(made);
  if (!(e.major_axis().len() > VELresabs / VELresmch)) return;
  // A reversed edge runs against its curve, so the arc to approximate is the negated domain.
  const Gk_Domain arc = edge_->sense() == REVERSED ? -getDomain() : getDomain();
  double fit = 0.0;
  bs3_curve spline = bs3_curve_make_ell(e, arc.low(), arc.high(), VELresabs, &fit);
  if (spline == nullptr) return;
  setCurve(new intcurve(spline, VELresabs), spline);
}

bool Tv_CurveCreator::NeedToCloseBSCurve(const QIROBSCurveDef3D& definition) {
  return needToCloseBSCurve(edge_, getDomain(), definition.getBSplineDef());
}

bool Tv_CurveCreator::FixIntcurvePeriodicity(bool& replaced) {
  replaced = false;
  if (getCurve() == nullptr) return false;
  // The helper deletes the curve it replaces, and the translator still owns the original, so a
  // copy is handed over. One of the two survives: setCurve deletes the original, or the copy is
  // deleted below.
  curve* made = getCurve()->copy_curve();
  bs3_curve bs3 = splineOf(made);
  const bool tried = fixIntcurvePeriodicity(edge_, getDomain(), made, bs3, replaced);
  if (replaced) {
    setCurve(made, bs3);
  } else {
    delete made;
  }
  return tried;
}

void Tv_CurveCreator::InternalCallBack(const QIROBSCurveDef3D& definition) {
  if (edge_ == nullptr) return;
  Tv_CurveTranslator::doCallback(definition);
  if (QIROOptionUtils::GetBoolValue(Tv_OptionDoc::MakeBs3CrvPeriodic)) {
    bool replaced = false;
    FixIntcurvePeriodicity(replaced);
  }
  // Follows the periodic step so that its result is what gets installed, and precedes the
  // snapping, which evaluates the edge's own curve.
  fixCurve();
  snapClosedEdgeVertices(edge_, getDomain().low());
  if (getCurve() == nullptr) return;
  curve* made = getCurve()->copy_curve();
  rebuildOnFaces(edge_, getDomain(), made);
  setCurve(made, splineOf(made));
}

void Tv_CurveCreator::doCallback(const QIROBSCurveDef3D& definition) {
  InternalCallBack(definition);
  if (!NeedToCloseBSCurve(definition)) return;
  QIROBSplineDef3D closed = definition.getBSplineDef();
  closeDefinition(closed);
  // The coedges lose their parameter curves too, so the rebuild computes new ones instead of
  // keeping those fitted to the open curve.
  clearEdgeGeometry(edge_);
  // The rebuild runs with the map the first build was given, its reversal already carried by
  // the edge: preProcessMap turns it back into the map the first build used.
  setMap(processed_.inverse());
  InternalCallBack(QIROBSCurveDef3D(closed));
}
