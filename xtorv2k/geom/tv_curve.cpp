/*
 * Presents a kernel curve to the framework as one of its 3D curves. Each wrapper pairs a
 * reference-counted curve tag with a domain of its own, and evaluation, inversion, boxes and
 * B-spline conversion are forwarded to the tag. A wrapper may have no tag; its methods then fall
 * back to the base class or to a neutral answer. Constructors raise the tag's count and the
 * destructor lowers it, so the tag must stay the same in between.
 */
#include "geom/tv_curve.h"

#include <cstdint>

#include "qirobase/Gk_ErrMgr.h"
#include "qirogeometry/QIROBSCurveDef3D.h"
#include "qirogeometry/QIROCurveCallback3D.h"
#include "qirogeometry/QIROEllipseDef3D.h"
#include "qirogeometry/QIROLineDef3D.h"
#include "geom/tv_wrapperid.h"
#include "tplgy/tv_curvetag.h"
#include "tplgy/tv_curvetag_eval.h"
#include "tplgy/tv_tagwalk.h"
#include "veltorv/CURVE.h"

// Takes one use of the tag, given back by the destructor; the caller's own use, if it has one, is
// untouched. The domain is stored as given and is not checked against the curve's range.
Tv_BaseCurve::Tv_BaseCurve(Tv_CurveTag* tag, const Gk_Domain& domain)
    : tag_(tag), domain_(domain), identifier_(xtorv2k::detail::newWrapperIdentifier(tag)) {
  if (tag_ != nullptr) tag_->raiseRef();
}

// The copy shares the tag, unlike clone, which copies it. It must raise the count for itself, or
// two destructors would give back a single use. The identifier is requested anew rather than taken
// from the other wrapper.
Tv_BaseCurve::Tv_BaseCurve(const Tv_BaseCurve& other)
    : QIROBaseCurve3D(other),
      tag_(other.tag_),
      domain_(other.domain_),
      identifier_(xtorv2k::detail::newWrapperIdentifier(other.tag_)) {
  if (tag_ != nullptr) tag_->raiseRef();
}

Tv_BaseCurve::~Tv_BaseCurve() {
  if (tag_ != nullptr) tag_->lowerRef();
}

QIROBaseCurve3DHandle Tv_BaseCurve::clone() const {
  // The new wrapper's constructor takes the one use the fresh entity needs.
  Tv_CurveTag* copy = tag_ != nullptr ? tag_->copy() : nullptr;
  // A wrapper without a tag clones into another one without a tag, with the same domain.
  return QIROBaseCurve3DHandle(new Tv_BaseCurve(copy, domain_));
}

QIROCurveType::Enum Tv_BaseCurve::GetQIROCurveType() const {
  if (tag_ == nullptr) return QIROCurveType::Unknown;
  switch (tag_->typeId()) {
    case QIROCurveType::Line: return QIROCurveType::Line;
    case QIROCurveType::Ellipse: return QIROCurveType::Ellipse;
    case QIROCurveType::Circle: return QIROCurveType::Circle;
    case QIROCurveType::BSpline: return QIROCurveType::BSpline;
    // Any other kind of tag is reported as Unknown, the same answer as for a missing tag.
    default: return QIROCurveType::Unknown;
  }
}

bool Tv_BaseCurve::GetParamScale(double& scale) const {
  // Without a tag the answer is false and scale is left as the caller set it.
  return tag_ != nullptr && tag_->GetParamScale(scale);
}

// Without a tag the base class answers: "not supported", reported as such.
QIROPoint3D Tv_BaseCurve::eval(double t, QIROCurveDerivatives3D* derivs) const {
  if (tag_ == nullptr) return QIROBaseCurve3D::eval(t, derivs);
  return xtorv2k::detail::eval(tag_, t, derivs);
}

double Tv_BaseCurve::invert(const QIROPoint3D& point, QIROCurveDerivatives3D* derivs) const {
  if (tag_ == nullptr) return QIROBaseCurve3D::invert(point, derivs);
  return tag_->invert(point, derivs);
}

double Tv_BaseCurve::length(const Gk_Domain& domain) const {
  // A missing tag gives length 0 here, where the neighbouring methods ask the base class.
  return tag_ != nullptr ? tag_->length(domain) : 0.0;
}

Gk_Domain Tv_BaseCurve::principalRange() const {
  if (tag_ == nullptr) return QIROBaseCurve3D::principalRange();
  return tag_->principalRange();
}

void Tv_BaseCurve::apply(const QIROMorph3D&) {
  Gk_ErrMgr::checkAbort();
  Gk_ErrMgr::doAssert("tv_curve", __LINE__);
}

VELIResult Tv_BaseCurve::GetBoundingBox(const Gk_Domain& domain, QIROBox3D& box) const {
  if (tag_ == nullptr) return QIROBaseCurve3D::GetBoundingBox(domain, box);
  return tag_->GetBoundingBox(domain, box);
}

QIROBSplineDef3D Tv_BaseCurve::bspline(double tolerance, double* achieved) const {
  // Converts only the stretch this wrapper stands for: two wrappers sharing a tag but holding
  // domains 0 to 1 and 1 to 2 give different splines.
  return bspline(domain_, tolerance, achieved);
}

QIROBSplineDef3D Tv_BaseCurve::bspline(const Gk_Domain& domain, double tolerance,
                                       double* achieved) const {
  if (tag_ == nullptr) return QIROBaseCurve3D::bspline(domain, tolerance, achieved);
  return tag_->bspline(domain, tolerance, achieved);
}

Gk_Domain Tv_BaseCurve::getDomain() const { return domain_; }

void Tv_BaseCurve::traverse(QIROCurveCallback3D* callback) const {
  if (tag_ == nullptr || callback == nullptr) return;
  // Switches on the tag's own type, not on GetQIROCurveType, because the two differ for unlisted
  // kinds: that method calls them Unknown, while here they reach the default case and no callback
  // is made. Only a tag that itself says Unknown gets the default callback, with the wrapper as
  // its argument.
  switch (tag_->typeId()) {
    case QIROCurveType::Line:
      callback->doCallback(tag_->getLine());
      break;
    case QIROCurveType::Ellipse:
    case QIROCurveType::Circle:
      // Circles share this branch, so a callback receives them as an ellipse definition.
      callback->doCallback(tag_->getEllipse());
      break;
    case QIROCurveType::BSpline:
      callback->doCallback(QIROBSCurveDef3D(tag_->getBSpline()));
      break;
    case QIROCurveType::Unknown:
      callback->doDefaultCallback(this);
      break;
    default:
      break;
  }
}

// The answer is null for each curve, so callers have to test it before use.
const QIROCurveSnapper3D* Tv_BaseCurve::getSnapper() const { return nullptr; }

void Tv_BaseCurve::dump(QIROStreamFormatter&) const {}

std::uint32_t Tv_BaseCurve::GetPersistentIdentifier() const { return identifier_; }
