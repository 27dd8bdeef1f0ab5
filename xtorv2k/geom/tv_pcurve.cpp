/*
 * Passes the framework's curve questions to a kernel tag, or to the base class when there is no
 * tag. A wrapper without a tag is a valid state, so the methods that forward to the tag test for
 * it first. Each constructor's raiseRef is paired with the destructor's lowerRef, which keeps the
 * entity in use for the wrapper's lifetime. Copying shares the tag, while cloning asks it for a
 * copy. Traversal works over the stored domain, whereas length, bounding box and B-spline requests
 * use the domain the caller gives.
 */
#include "geom/tv_pcurve.h"

#include <cstdint>

#include "qirobase/Gk_Def.h"
#include "qirobase/Gk_ErrMgr.h"
#include "qirogeometry/QIROBSCurveDef2D.h"
#include "qirogeometry/QIROCurveCallback2D.h"
#include "geom/tv_wrapperid.h"
#include "tplgy/tv_pcurvetag.h"
#include "tplgy/tv_tagwalk.h"
#include "veltorv/PCURVE.h"

Tv_BasePCurve::Tv_BasePCurve(Tv_PCurveTag* tag, const Gk_Domain& domain)
    : tag_(tag), domain_(domain), identifier_(xtorv2k::detail::newWrapperIdentifier(tag)) {
  if (tag_ != nullptr) tag_->raiseRef();
}

// The identifier is requested again, not taken from the other wrapper. The extra use is needed
// because both wrappers lower the count when they are destroyed.
Tv_BasePCurve::Tv_BasePCurve(const Tv_BasePCurve& other)
    : QIROBaseCurve2D(other),
      tag_(other.tag_),
      domain_(other.domain_),
      identifier_(xtorv2k::detail::newWrapperIdentifier(other.tag_)) {
  if (tag_ != nullptr) tag_->raiseRef();
}

Tv_BasePCurve::~Tv_BasePCurve() {
  if (tag_ != nullptr) tag_->lowerRef();
}

QIROBaseCurve2DHandle Tv_BasePCurve::clone() const {
  // The constructor below adds the new wrapper's use to the copied tag. Without a tag the clone is
  // a wrapper without one too, over the same domain.
  Tv_PCurveTag* copy = tag_ != nullptr ? tag_->copy() : nullptr;
  return QIROBaseCurve2DHandle(new Tv_BasePCurve(copy, domain_));
}

// Without a tag the base class answers: "not supported", reported as such.
QIROPoint2D Tv_BasePCurve::eval(double t, QIROCurveDerivatives2D* derivs) const {
  if (tag_ == nullptr) return QIROBaseCurve2D::eval(t, derivs);
  return tag_->eval(t, derivs);
}

double Tv_BasePCurve::invert(const QIROPoint2D& point, QIROCurveDerivatives2D* derivs) const {
  if (tag_ == nullptr) return QIROBaseCurve2D::invert(point, derivs);
  return tag_->invert(point, derivs);
}

double Tv_BasePCurve::length(const Gk_Domain& domain) const {
  if (tag_ == nullptr) return QIROBaseCurve2D::length(domain);
  return tag_->length(domain);
}

Gk_Domain Tv_BasePCurve::principalRange() const {
  if (tag_ == nullptr) return QIROBaseCurve2D::principalRange();
  return tag_->principalRange();
}

void Tv_BasePCurve::apply(const QIROMorph2D&) {
  Gk_ErrMgr::checkAbort();
  Gk_ErrMgr::doAssert("tv_pcurve", __LINE__);
}

VELIResult Tv_BasePCurve::GetBoundingBox(const Gk_Domain& domain, QIROBox2D& box) const {
  if (tag_ == nullptr) return QIROBaseCurve2D::GetBoundingBox(domain, box);
  return tag_->GetBoundingBox(domain, box);
}

QIROBSplineDef2D Tv_BasePCurve::bspline(const Gk_Domain& domain, double tolerance,
                                        double* achieved) const {
  if (tag_ == nullptr) return QIROBaseCurve2D::bspline(domain, tolerance, achieved);
  return tag_->bspline(domain, tolerance, achieved);
}

void Tv_BasePCurve::traverse(QIROCurveCallback2D* callback) const {
  // Unlike the queries above, a missing tag ends the call quietly here and the callback receives
  // nothing.
  if (tag_ == nullptr || callback == nullptr) return;
  // Every parameter curve is a B-spline: hand over its net over the wrapper's domain.
  callback->doCallback(QIROBSCurveDef2D(tag_->bspline(domain_, QIROResabs, nullptr)));
}

const QIROCurveSnapper2D* Tv_BasePCurve::getSnapper() const { return nullptr; }

void Tv_BasePCurve::dump(QIROStreamFormatter&) const {}

std::uint32_t Tv_BasePCurve::GetPersistentIdentifier() const { return identifier_; }
