/*
 * Reads and changes a kernel curve in framework terms. Type-specific queries first match the
 * entity's type and then cast its equation, giving an empty answer when either fails. Evaluation
 * splits by the number of derivatives asked for, and invert feeds the parameter it finds back into
 * eval. Moving and negating act on the shared entity, so its other users see the change too.
 */
#include "tplgy/tv_curvetag.h"

#include <cmath>
#include <vector>

#include "qirobase/Gk_Def.h"
#include "tplgy/tv_curvetag_eval.h"
#include "tplgy/tv_tagwalk.h"
#include "util/tv_box3.h"
#include "util/tv_domain.h"
#include "util/tv_morph.h"
#include "util/tv_pt3.h"
#include "veltorv/CURVE.h"
#include "veltorv/ELLIPSE.h"
#include "veltorv/INTCURVE.h"
#include "veltorv/STRAIGHT.h"
#include "veltorv/api_block.h"
#include "veltorv/ellipse.h"
#include "veltorv/error_system.h"
#include "veltorv/outcome.h"
#include "veltorv/straight.h"

using xtorv2k::detail::asEntity;
using xtorv2k::detail::asTag;
using xtorv2k::detail::isNullTag;

namespace {

const straight* asStraight(const CURVE* c) {
  if (c == nullptr || c->identity(0) != STRAIGHT_TYPE) return nullptr;
  return dynamic_cast<const straight*>(&c->equation());
}

const ellipse* asEllipse(const CURVE* c) {
  if (c == nullptr || c->identity(0) != ELLIPSE_TYPE) return nullptr;
  return dynamic_cast<const ellipse*>(&c->equation());
}

bool allFinite(const Gk_Domain& d) { return std::isfinite(d.low()) && std::isfinite(d.high()); }

}  // namespace

// A tag pointer may be null even inside a member, so callers must test this result before using
// it.
CURVE* Tv_CurveTag::getDef() const { return isNullTag(this) ? nullptr : asEntity<CURVE>(this); }

void Tv_CurveTag::raiseRef() {
  if (CURVE* c = getDef()) c->add();
}

void Tv_CurveTag::lowerRef() {
  CURVE* c = getDef();
  if (c == nullptr) return;
  // The last use takes the curve with it, so the call runs in a logging block, and c must not be
  // touched afterwards.
  API_LOGGING_BEGIN
    c->remove(1);
  API_LOGGING_END
}

Tv_CurveTag* Tv_CurveTag::copy() const {
  const CURVE* c = getDef();
  return c == nullptr ? nullptr : asTag<Tv_CurveTag>(make_curve(c->equation()));
}

QIROCurveType::Enum Tv_CurveTag::typeId() const {
  const CURVE* c = getDef();
  if (c == nullptr) return QIROCurveType::Unknown;
  const int type = c->identity(0);
  if (type == STRAIGHT_TYPE) return QIROCurveType::Line;
  if (type == ELLIPSE_TYPE) {
    const ellipse* e = asEllipse(c);
    // The comparison is exact: a ratio of 0.9999999 still reads as Ellipse.
    return e != nullptr && e->radius_ratio() == 1.0 ? QIROCurveType::Circle : QIROCurveType::Ellipse;
  }
  if (type == INTCURVE_TYPE) return QIROCurveType::BSpline;
  return QIROCurveType::Unknown;
}

void xtorv2k::detail::evalCurveWithDerivatives(const curve& eq, double t, int k, QIROCurveDerivatives3D& derivs,
                                               QIROPoint3D& point) {
  VELposition pos;
  // One or two derivatives go through the plain eval call; the second is requested only for k ==
  // 2. The caller must supply derivs with at least k + 1 entries.
  if (k <= 2) {
    VELvector d1, d2;
    eq.eval(t, pos, &d1, k == 2 ? &d2 : nullptr, false, false);
    derivs[0] = Tv_Pt3(pos);
    derivs[1] = Tv_Pt3(d1);
    if (k == 2) derivs[2] = Tv_Pt3(d2);
    point = Tv_Pt3(pos);
    return;
  }
  std::vector<VELvector> vectors(static_cast<size_t>(k));
  int err = 0;
  // The block carries the kernel's error number out in err, and sys_error then raises it for the
  // caller. Neither derivs nor point has been written by then.
  EXCEPTION_BEGIN
    eq.evaluate(t, pos, vectors.data(), k, evaluate_curve_unknown);
  EXCEPTION_END(err)
  if (err != 0) sys_error(err);
  derivs[0] = Tv_Pt3(pos);
  // The kernel's array starts at the first derivative, so for k = 3 vectors[0] to vectors[2] land
  // in derivs[1] to derivs[3].
  for (int i = 0; i < k; ++i) derivs[i + 1] = Tv_Pt3(vectors[static_cast<size_t>(i)]);
  point = Tv_Pt3(pos);
}

QIROPoint3D Tv_CurveTag::eval(double t, QIROCurveDerivatives3D* derivs) {
  // The qualified name is needed: plain eval would find this member instead of the inline
  // function.
  return xtorv2k::detail::eval(this, t, derivs);
}

double Tv_CurveTag::invert(const QIROPoint3D& p, QIROCurveDerivatives3D* derivs) const {
  const CURVE* c = getDef();
  if (c == nullptr) return 0.0;
  VELposition foot;
  VELvector curvature;
  double param = 0.0;
  if (!c->equation().point_perp(Tv_Pt3(p), foot, nullptr, &curvature, nullptr, &param, false)) {
    // Resets whatever a failed search may have left in param; the derivatives below are then taken
    // at 0.0.
    param = 0.0;
  }
  if (derivs != nullptr) const_cast<Tv_CurveTag*>(this)->eval(param, derivs);
  return param;
}

double Tv_CurveTag::length(const Gk_Domain& d) const {
  const CURVE* c = getDef();
  if (c == nullptr) return 0.0;
  return c->equation().length(d.low(), d.high(), true);
}

Gk_Domain Tv_CurveTag::principalRange() {
  const CURVE* c = getDef();
  // A period of 0.0 means not periodic.
  if (c == nullptr || c->equation().param_period() == 0.0) {
    return Gk_Domain(Gk_Domain::Unbounded, 0.0, 0.0, Gk_Def::FuzzKnot);
  }
  return Tv_Domain(c->equation().param_range(nullptr));
}

void Tv_CurveTag::apply(const QIROMorph3D& m) {
  if (CURVE* c = getDef()) *c *= static_cast<VELtransf>(Tv_Morph(m));
}

VELIResult Tv_CurveTag::GetBoundingBox(const Gk_Domain& d, QIROBox3D& box) {
  const CURVE* c = getDef();
  // A range such as (5, 2) or one with an infinite end fails before the kernel is asked; equal
  // ends pass.
  if (c == nullptr || !allFinite(d) || d.low() > d.high()) return QIROResult::Failure;
  VELbox kbox;
  API_BEGIN
    kbox = c->equation().bound(VELinterval(d.low(), d.high()), nullptr);
  API_END
  if (!result.ok() || kbox.empty()) return QIROResult::Failure;
  box = Tv_Box3(kbox);
  return QIROResult::Ok;
}

QIROLineDef3D Tv_CurveTag::getLine() {
  const straight* s = asStraight(getDef());
  if (s == nullptr) return QIROLineDef3D();
  // With direction (1, 0, 0) and scale 2 this gives (2, 0, 0), so parameter 3 lies 6 units from
  // the root.
  const VELvector dir = VELvector(s->direction()) * s->param_scale();
  return QIROLineDef3D(Tv_Pt3(s->root_point()), Tv_Pt3(dir));
}

bool Tv_CurveTag::GetParamScale(double& s) {
  const straight* line = asStraight(getDef());
  if (line == nullptr) return false;
  s = line->param_scale();
  return true;
}

QIROEllipseDef3D Tv_CurveTag::getEllipse() {
  const ellipse* e = asEllipse(getDef());
  if (e == nullptr) return QIROEllipseDef3D();
  const VELvector n = e->normal();
  // Removes any part of the major axis along the normal, so that the cross product below yields a
  // true perpendicular.
  const VELvector m = e->major_axis() - n * (n % e->major_axis());
  const double r = e->radius_ratio();
  const VELvector minor = (n * m) * r;
  // Above 1.0 the computed minor axis is the longer one, so the axes swap. With normal (0, 0, 1),
  // m = (2, 0, 0) and r = 1.5, minor is (0, 3, 0) and the result is major (0, 3, 0), minor (-2, 0,
  // 0). The minus sign keeps the sense of rotation.
  if (r > 1.0) return QIROEllipseDef3D(Tv_Pt3(e->centre()), Tv_Pt3(minor), Tv_Pt3(-m));
  return QIROEllipseDef3D(Tv_Pt3(e->centre()), Tv_Pt3(m), Tv_Pt3(minor));
}

void Tv_CurveTag::negate() {
  if (CURVE* c = getDef()) c->equation_for_update().negate();
}
