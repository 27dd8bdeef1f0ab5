/*
 * Turns a neutral line, ellipse or B-spline into a kernel curve that the translator owns, and
 * joins a B-spline with up to two surfaces into an intcurve. Each callback first inverts the
 * parameter map through the virtual preProcessMap, then applies the morph and hands its result to
 * setCurve, which frees the curve before it. The map is used differently by kind: a line absorbs
 * it in root and speed, a B-spline in its knots, and an ellipse leaves it unapplied.
 */
#include "geom/tv_curvexltr.h"

#include <cmath>

#include "geom/tv_curve.h"
#include "geom/tv_splinebuild.h"
#include "qirobase/Gk_ErrMgr.h"
#include "qirobase/QIROOptionUtils.h"
#include "qirogeometry/QIROBSCurveDef3D.h"
#include "qirogeometry/Gk_SplineUtil.h"
#include "qirogeometry/QIROBSplineDef3D.h"
#include "qirogeometry/QIROEllipseDef3D.h"
#include "qirogeometry/QIROLineDef3D.h"
#include "qirotorvbase/Tv_OptionDoc.h"
#include "tplgy/tv_curvetag.h"
#include "tplgy/tv_tagwalk.h"
#include "util/tv_crvapprox.h"
#include "util/tv_pt3.h"
#include "util/tv_vec3.h"
#include "veltorv/CURVE.h"
#include "veltorv/api_block.h"
#include "veltorv/ellipse.h"
#include "veltorv/error_system.h"
#include "veltorv/intcurve.h"
#include "veltorv/straight.h"
#include "veltorv/surface.h"

using namespace xtorv2k::detail;

namespace {

curve* copyOf(const curve* cu) { return cu != nullptr ? cu->copy_curve() : nullptr; }

bs3_curve splineOf(const curve* cu) {
  return cu != nullptr && cu->type() == intcurve_type_number ? static_cast<const intcurve*>(cu)->cur()
                                                             : nullptr;
}

}  // namespace

Tv_CurveTranslator::Tv_CurveTranslator(Gk_Domain& domain, double tolerance,
                                       const QIROMorph3D& morph, bool keepAsGiven)
    : QIROCurveCallback3D(domain, tolerance, morph), keepAsGiven_(keepAsGiven) {}

// The B-spline pointer is taken from this object's own copy of the curve, which works because
// curve_ is declared, and so initialised, before bs3_.
Tv_CurveTranslator::Tv_CurveTranslator(const Tv_CurveTranslator& other)
    : QIROCurveCallback3D(other),
      curve_(copyOf(other.curve_)),
      keepAsGiven_(other.keepAsGiven_),
      bs3_(splineOf(curve_)) {}

Tv_CurveTranslator& Tv_CurveTranslator::operator=(const Tv_CurveTranslator& other) {
  if (this == &other) return *this;
  QIROCurveCallback3D::operator=(other);
  setCurve(copyOf(other.curve_));
  // setCurve has just cleared bs3_. It must point into the new copy, since the other translator's
  // B-spline goes away with that translator's curve.
  bs3_ = other.bs3_ != nullptr ? splineOf(curve_) : nullptr;
  keepAsGiven_ = other.keepAsGiven_;
  return *this;
}

Tv_CurveTranslator::~Tv_CurveTranslator() { delete curve_; }

void Tv_CurveTranslator::setCurve(curve* made, bs3_curve bs3) {
  // Passing the curve already held is allowed and changes just the B-spline pointer; any other
  // curve becomes the translator's to delete.
  if (made != curve_) delete curve_;
  curve_ = made;
  bs3_ = bs3;
}

QIROBaseCurve3DHandle Tv_CurveTranslator::getData() {
  if (curve_ == nullptr) return QIROBaseCurve3DHandle();
  Tv_CurveTag* tag = asTag<Tv_CurveTag>(make_curve(*curve_));
  return QIROBaseCurve3DHandle(new Tv_BaseCurve(tag, getDomain()));
}

void Tv_CurveTranslator::preProcessMap() { setMap(getMap().inverse()); }

void Tv_CurveTranslator::doCallback(const QIROLineDef3D& definition) {
  preProcessMap();
  const Gk_LinMap& map = getMap();
  Tv_Pt3 root(definition.getRoot());
  Tv_Vec3 direction(definition.getDirection());
  root.Transform(getMorph(), false);
  direction.Transform(getMorph(), true);
  // Parameter t of the new line stands for scale * t + offset on the definition. With a direction
  // of length 2, offset 3 and scale -0.5, the root moves 6 along the direction and the speed is
  // -1, stored below as speed 1 along the opposite unit vector.
  root = Tv_Pt3(root + direction * map.offset());
  const double speed = direction.Length() * map.scale();
  // The kernel's line wants a positive speed: a map that reverses turns the direction round.
  VELunit_vector unit = static_cast<VELunit_vector>(direction);
  if (speed < 0.0) unit = -unit;
  setCurve(new straight(root, unit, std::fabs(speed)));
}

void Tv_CurveTranslator::doCallback(const QIROEllipseDef3D& definition) {
  preProcessMap();
  Gk_ErrMgr::checkAbort();
  // The map is not applied to the angle, so a reversal would be lost here; a subclass that can
  // meet one has to remove it in preProcessMap.
  if (!getMap().isRegular() || getMap().isReversing()) Gk_ErrMgr::doAssert("tv_curvexltr", 107);
  Tv_Pt3 centre(definition.getCentre());
  Tv_Pt3 major(definition.getMajorAxis());
  Tv_Pt3 minor(definition.getMinorAxis());
  centre.Transform(getMorph(), false);
  major.Transform(getMorph(), true);
  minor.Transform(getMorph(), true);
  // Computed from the axes after the morph, so the ellipse still turns from major towards minor
  // when the morph mirrors.
  QIROPoint3D normal = major.VectorProduct(minor);
  normal.Normalize();
  // The kernel ellipse keeps its own angle: the map is not applied to it.
  setCurve(new ellipse(centre, static_cast<VELunit_vector>(Tv_Vec3(normal)),
                       static_cast<VELvector>(major), definition.getRadiusRatio(), 0.0));
  setMap(getMap().inverse());
}

void Tv_CurveTranslator::doCallback(const QIROBSCurveDef3D& definition) {
  preProcessMap();
  // The first build resets the map; a rebuild needs it as it was.
  const Gk_LinMap map = getMap();
  QIROBSplineDef3D copy = definition.getBSplineDef();
  createSplineCurve(copy);
  if (bs3_ == nullptr && curve_ == nullptr) return;
  if (!QIROOptionUtils::GetBoolValue(Tv_OptionDoc::FixCntrlPtCoincidence)) return;
  if (firstBs3Status(bs3_, curve_, check_coincident_ctrlpts) != check_coincident_ctrlpts) return;
  // Dropped before the second build: if that one fails, the translator ends with no curve rather
  // than with the one that has coincident control points.
  setCurve(nullptr);
  // The tolerance shrinks as the degree grows: 2.7 * VELresabs for degree 1, 0.9 * VELresabs for
  // degree 3.
  const double tol = VELresabs / definition.getBSplineDef().degree() * 2.7;
  // Starts again from the definition because the first build changed its copy in place.
  QIROBSplineDef3D corrected = definition.getBSplineDef();
  Gk_SplineUtil::correctCrvCoincidentVertices(corrected, tol);
  setMap(map);
  createSplineCurve(corrected);
}

void Tv_CurveTranslator::createSplineCurve(QIROBSplineDef3D& definition) {
  if (definition.numberOfControlPoints() < 2) return;
  makeDefinitionG1(definition, keepAsGiven_);
  definition.apply(getMap());
  bs3_curve bs3 = nullptr;
  curve* made = intcurveFromDefinition(definition, getMorph(), false, bs3);
  if (made == nullptr) return;
  setCurve(made, bs3);
  // The knots now carry the map, so it must not be applied again. A failed build returns earlier
  // and leaves the map as it was.
  setMap(Gk_LinMap(1.0, 0.0));
}

int makeIntcurveFromBs3(bs3_curve bs3, double fitTol, const surface* surf1, const surface* surf2,
                        bs2_curve pc1, bs2_curve pc2, intcurve& out) {
  Gk_ErrMgr::checkAbort();
  // An option the conversion was not given is off: the B-spline stays as it is, which the answer
  // tells the caller. It is no broken invariant (a conversion given no options, such as a part's
  // nested one, had every spline edge reported as one).
  if (!QIROOptionUtils::GetBoolValue(Tv_OptionDoc::CreateIntCurve)) return 1;
  // What the kernel is given is its own from here on, also when the block fails.
  auto build = [&](const surface* s1, const surface* s2, bs2_curve p1, bs2_curve p2) {
    // Tells who owns the splines if the block fails: until the intcurve is constructed they are
    // deleted here, afterwards its destructor does it, and deleting them again would free them
    // twice.
    bool taken = false;
    API_BEGIN
      intcurve made(bs3, fitTol, s1, s2, p1, p2);
      taken = true;
      out = made;
    API_END
    if (result.ok()) return 0;
    if (!taken) {
      bs3_curve_delete(bs3);
      bs2_curve_delete(p1);
      bs2_curve_delete(p2);
    }
    return -1;
  };
  if (surf1 == nullptr && surf2 == nullptr) {
    // Fit tolerance 0: an exact curve.
    fitTol = 0.0;
    return build(nullptr, nullptr, nullptr, nullptr);
  }
  const VELinterval range = bs3_curve_range(bs3);
  // Curve and parameter curves must agree at equal parameters. With a B-spline over 0 to 5, a
  // parameter curve over 0 to 1 is stretched to 0 to 5. One whose surface is missing is left
  // alone.
  for (bs2_curve pc : {surf1 != nullptr ? pc1 : nullptr, surf2 != nullptr ? pc2 : nullptr}) {
    if (pc == nullptr || bs2_curve_range(pc) == range) continue;
    bs2_curve_reparam(range.start_pt(), range.end_pt(), pc);
    if (!(bs2_curve_range(pc) == range)) Gk_ErrMgr::trap();
  }
  if (surf1 == nullptr) return build(surf2, nullptr, pc2, nullptr);
  if (surf2 == nullptr) return build(surf1, nullptr, pc1, nullptr);
  const double mid = range.mid_pt();
  VELposition point;
  VELvector tangent;
  bs3_curve_eval(mid, bs3, point, &tangent);
  VELunit_vector normals[2];
  const surface* surfaces[2] = {surf1, surf2};
  const bs2_curve pcurves[2] = {pc1, pc2};
  for (int i = 0; i < 2; ++i) {
    if (pcurves[i] != nullptr) {
      const VELpar_pos uv = bs2_curve_position(mid, pcurves[i]);
      // The parameter curve has to lead to the same point as the B-spline at the middle parameter,
      // otherwise the normal would be taken at the wrong place.
      if (!((surfaces[i]->eval_position(uv) - point).len() < VELresfit)) Gk_ErrMgr::trap();
      normals[i] = surfaces[i]->point_normal(point, &uv);
    } else {
      normals[i] = surfaces[i]->point_normal(point);
    }
  }
  const VELvector cross = normals[0] * normals[1];
  // The length is the sine of the angle between the unit normals, so surfaces within about 5.7
  // degrees of tangency give no reliable direction.
  if (cross.len() < 0.1) return 1;
  const double along = tangent % cross;
  if (std::fabs(along) < VELresabs) return 1;
  if (along > VELresabs) return build(surf1, surf2, pc1, pc2);
  // Swapping the surfaces turns the cross product round. Normals (0,0,1) and (0,1,0) give
  // (-1,0,0); for a tangent (1,0,0) the product is -1, and the swapped order gives (1,0,0), along
  // the curve.
  return build(surf2, surf1, pc2, pc1);
}
