/*
 * Gives surfaces their default behaviour: neutral answers to queries, and an assertion in eval,
 * invert and apply, which a concrete surface has to override. Point inversion by Newton steps and
 * snapping are generic and work through those overrides. The shorter bspline overloads end in the
 * three-argument one, so overriding that one serves them all.
 */
#include "qirogeometry/Gk_BaseSurface3.h"

#include <cmath>

#include "qirobase/Gk_Def.h"
#include "qirobase/Gk_ErrMgr.h"
#include "qirobase/QIROBox3D.h"
#include "qirogeometry/Gk_BaseSurface3Handle.h"
#include "qirogeometry/Gk_Flat3.h"
#include "qirogeometry/Gk_SurfApproxInfoHandle.h"
#include "qirogeometry/Gk_SurfaceCallback3.h"

namespace {
// When the steps run out, invertNewton falls back to its starting guess.
constexpr int kNewtonSteps = 50;
}  // namespace

Gk_BaseSurface3::Gk_BaseSurface3() = default;

Gk_BaseSurface3::Gk_BaseSurface3(const Gk_BaseSurface3& other) : QIROReferenceCount(other) {}

Gk_BaseSurface3::~Gk_BaseSurface3() = default;

Gk_BaseSurface3Handle Gk_BaseSurface3::clone() const {
  // An empty handle tells the caller that this surface cannot be copied.
  return Gk_BaseSurface3Handle();
}

Gk_SurfaceType3::Enum Gk_BaseSurface3::GetGkSurfaceType3() const {
  return Gk_SurfaceType3::Unknown;
}

bool Gk_BaseSurface3::IsRightHandedUV() const {
  return true;
}

bool Gk_BaseSurface3::isDefined() const {
  return true;
}

bool Gk_BaseSurface3::isAnalytic() const {
  return false;
}

QIROPoint3D Gk_BaseSurface3::eval(const QIROPoint2D&, Gk_Flat3*) const {
  Gk_ErrMgr::doAssert("Gk_BaseSurface3", __LINE__);
  return QIROPoint3D();
}

QIROPoint2D Gk_BaseSurface3::invert(const QIROPoint3D&, Gk_Flat3*) const {
  Gk_ErrMgr::doAssert("Gk_BaseSurface3", __LINE__);
  return QIROPoint2D();
}

// Looks for the foot of point by Newton's method on the two conditions that make the distance
// stationary. It depends on the guess: the stationary point it reaches need not be the nearest
// one. If it fails, the guess comes back unchanged and nothing tells the caller so.
QIROPoint2D Gk_BaseSurface3::invertNewton(const QIROPoint3D& point, const QIROPoint2D& guess,
                                          Gk_Flat3* flat) const {
  QIROPoint2D uv = guess;
  bool converged = false;
  for (int step = 0; step < kNewtonSteps; ++step) {
    // Size 3 holds derivatives up to order 2 in each parameter; d(i, j) is the i-th in u and the
    // j-th in v.
    Gk_Flat3 d(3);
    const QIROPoint3D offset = eval(uv, &d) - point;
    const QIROPoint3D& su = d(1, 0);
    const QIROPoint3D& sv = d(0, 1);
    // Stationary distance: (S - p) . Su = 0 and (S - p) . Sv = 0.
    const double fu = offset.DotProduct(su);
    const double fv = offset.DotProduct(sv);
    // a, b and c form the symmetric matrix of derivatives of fu and fv. The offset terms carry the
    // curvature; on a plane they vanish and one step reaches the foot.
    const double a = su.DotProduct(su) + offset.DotProduct(d(2, 0));
    const double b = su.DotProduct(sv) + offset.DotProduct(d(1, 1));
    const double c = sv.DotProduct(sv) + offset.DotProduct(d(0, 2));
    const double det = a * c - b * b;
    // A singular matrix gives no step, so the search ends unconverged.
    if (det == 0.0 || !std::isfinite(det)) break;
    const double du = (c * fu - b * fv) / det;
    const double dv = (a * fv - b * fu) / det;
    uv = QIROPoint2D(uv[0] - du, uv[1] - dv);
    if (!std::isfinite(uv[0]) || !std::isfinite(uv[1])) break;
    // The limit grows with the parameter, since a fixed one could ask for more digits than a
    // double has: at u = 99 a step of 100 * FuzzKnot is enough.
    if (std::fabs(du) <= Gk_Def::FuzzKnot * (1.0 + std::fabs(uv[0])) &&
        std::fabs(dv) <= Gk_Def::FuzzKnot * (1.0 + std::fabs(uv[1]))) {
      converged = true;
      break;
    }
  }
  if (!converged) uv = guess;
  // Evaluated again because the caller's flat may differ in size from d and must match the uv
  // returned.
  if (flat != nullptr) eval(uv, flat);
  return uv;
}

Gk_Domain Gk_BaseSurface3::uPrincipalRange() const {
  return Gk_Domain();
}

Gk_Domain Gk_BaseSurface3::vPrincipalRange() const {
  return Gk_Domain();
}

QIROBSplineNetDef3D Gk_BaseSurface3::bspline(const Gk_Span& span) const {
  // Receives the approximation record, which this overload then drops.
  Gk_SurfApproxInfoHandle approximation;
  return bspline(span, nullptr, &approximation);
}

QIROBSplineNetDef3D Gk_BaseSurface3::bspline(const Gk_ApproxInfo* request,
                                             Gk_SurfApproxInfoHandle* approximation) const {
  return bspline(GetSpan(), request, approximation);
}

QIROBSplineNetDef3D Gk_BaseSurface3::bspline(const Gk_Span&, const Gk_ApproxInfo*,
                                             Gk_SurfApproxInfoHandle* approximation) const {
  // Cleared so that the caller does not read a record left from an earlier call.
  if (approximation != nullptr) *approximation = Gk_SurfApproxInfoHandle();
  return QIROBSplineNetDef3D();
}

VELIResult Gk_BaseSurface3::GetBoundingBox(const Gk_Span&, QIROBox3D&) const {
  // The box is left untouched.
  return QIROResult::NotImplemented;
}

void Gk_BaseSurface3::apply(const QIROMorph3D&) {
  Gk_ErrMgr::doAssert("Gk_BaseSurface3", __LINE__);
}

void Gk_BaseSurface3::traverse(Gk_SurfaceCallback3* callback) const {
  // The callback gets the surface itself; a surface with a definition of its own can pass that
  // instead.
  if (callback != nullptr) callback->doDefaultCallback(this);
}

const Gk_SurfaceSnapper3* Gk_BaseSurface3::getSnapper() const {
  return nullptr;
}

bool Gk_BaseSurface3::snapToPoint(const QIROPoint3D& point, double tolerance,
                                  QIROPoint2D& uv) const {
  const QIROPoint2D foot = invert(point, nullptr);
  // Written as a negation so that a NaN distance also fails; uv keeps its old value then.
  if (!((eval(foot, nullptr) - point).Length() <= tolerance)) return false;
  uv = foot;
  return true;
}

QIRODynamicArray<Gk_SurfacePole> Gk_BaseSurface3::getPoles() const {
  return QIRODynamicArray<Gk_SurfacePole>();
}

void Gk_BaseSurface3::dump(QIROStreamFormatter&) const {}

std::uint32_t Gk_BaseSurface3::GetPersistentIdentifier() const {
  return 0;
}

Gk_Span Gk_BaseSurface3::GetSpan() const {
  return Gk_Span();
}

Gk_Span Gk_BaseSurface3::getSpanForAllFaces() const {
  return GetSpan();
}
