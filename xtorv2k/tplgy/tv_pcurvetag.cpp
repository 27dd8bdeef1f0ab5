/*
 * Reads and edits a kernel parameter curve through its tag. getDef() turns a null tag into a null
 * pointer, which the methods that use the curve test first. Evaluation, period and box read the
 * definition in place, while negate() changes a local copy and stores it back. The domain is a
 * fixed answer, not computed from the curve.
 */
#include "tplgy/tv_pcurvetag.h"

#include <cmath>

#include "qirobase/Gk_Def.h"
#include "qirobase/Gk_ErrMgr.h"
#include "tplgy/tv_tagwalk.h"
#include "util/tv_pt2.h"
#include "util/tv_vec2.h"
#include "veltorv/PCURVE.h"
#include "veltorv/VELpar_box.h"
#include "veltorv/VELpar_pos.h"
#include "veltorv/VELpar_vec.h"
#include "veltorv/pcurve.h"

using xtorv2k::detail::asEntity;
using xtorv2k::detail::asTag;
using xtorv2k::detail::isNullTag;

PCURVE* Tv_PCurveTag::getDef() const { return isNullTag(this) ? nullptr : asEntity<PCURVE>(this); }

Gk_Domain Tv_PCurveTag::getDomain() const { return Gk_Domain(Gk_Domain::Unbounded, 0.0, 0.0, Gk_Def::FuzzKnot); }

void Tv_PCurveTag::raiseRef() {
  if (PCURVE* p = getDef()) p->add();
}

void Tv_PCurveTag::lowerRef() {
  if (PCURVE* p = getDef()) p->remove(1);
}

Tv_PCurveTag* Tv_PCurveTag::copy() const {
  const PCURVE* p = getDef();
  return p == nullptr ? nullptr : asTag<Tv_PCurveTag>(new PCURVE(p->equation(0)));
}

QIROPoint2D Tv_PCurveTag::eval(double t, QIROCurveDerivatives2D* derivs) {
  const PCURVE* p = getDef();
  if (p == nullptr) return QIROPoint2D();
  VELpar_pos pos;
  VELpar_vec d1;
  p->equation(0).eval(t, pos, &d1, nullptr);
  if (derivs != nullptr) {
    // The size of the caller's array decides how many entries are written: with size 3, entry 0
    // gets the point, entry 1 the first derivative and entry 2 a zero vector, as no second
    // derivative is asked of the kernel.
    for (int i = 0; i < derivs->size(); ++i) {
      if (i == 0) {
        (*derivs)[i] = Tv_Pt2(pos);
      } else if (i == 1) {
        (*derivs)[i] = Tv_Vec2(d1);
      } else {
        (*derivs)[i] = Tv_Vec2();
      }
    }
  }
  return Tv_Pt2(pos);
}

Gk_Domain Tv_PCurveTag::principalRange() {
  const PCURVE* p = getDef();
  const double period = p == nullptr ? 0.0 : p->equation(0).param_period();
  return Gk_Domain(0.0, period, Gk_Def::FuzzKnot);
}

VELIResult Tv_PCurveTag::GetBoundingBox(const Gk_Domain& d, QIROBox2D& box) {
  const PCURVE* p = getDef();
  // The finite tests also stop a NaN, which the order comparison alone would let through. Equal
  // ends pass, so a range of one parameter value still goes to the kernel.
  if (p == nullptr || !std::isfinite(d.low()) || !std::isfinite(d.high()) || d.low() > d.high()) {
    return QIROResult::Failure;
  }
  const VELpar_box kbox = p->equation(0).bound(VELinterval(d.low(), d.high()), nullptr);
  if (kbox.empty()) return QIROResult::Failure;
  return box.Set(Tv_Pt2(kbox.low()), Tv_Pt2(kbox.high()));
}

void Tv_PCurveTag::negate() {
  PCURVE* p = getDef();
  if (p == nullptr) return;
  // The copy is reversed and then set as the definition of the same PCURVE, so the tag stays valid
  // for its holders.
  pcurve reversed(p->equation(0));
  reversed.negate();
  p->set_def(reversed);
}

// Parameter curves are read through their B-spline; callers that need foot points or lengths
// work on the 3D curve of the edge instead.
double Tv_PCurveTag::invert(const QIROPoint2D&, QIROCurveDerivatives2D*) const {
  Gk_ErrMgr::checkAbort();
  Gk_ErrMgr::doAssert("tv_pcurvetag", __LINE__);
  return 0.0;
}

double Tv_PCurveTag::length(const Gk_Domain&) const {
  Gk_ErrMgr::checkAbort();
  Gk_ErrMgr::doAssert("tv_pcurvetag", __LINE__);
  return 0.0;
}
