/*
 * Presents a kernel surface to the framework, either by forwarding single questions to the tag or
 * by handing a whole definition to a traversal callback. Calls without a tag mostly go to the base
 * class, but the type query answers Unknown and traversal does nothing. Traversal also fills two
 * caches, one for a curve and one for a surface, which later traversals feed back to the tag. The
 * lock covers just the reading and storing of those handles, never the translation itself. Copies
 * share the cached geometry, while clones receive copies of it.
 */
#include "geom/tv_surface.h"

#include <cstdint>

#include "qirobase/Gk_ErrMgr.h"
#include "qirobase/QIROInternalOptionManager.h"
#include "qirobase/QIROOption.h"
#include "qirogeometry/Gk_BSSurface3Def.h"
#include "qirogeometry/Gk_BiLinMap.h"
#include "qirogeometry/Gk_Cone3Def.h"
#include "qirogeometry/Gk_Ellipsoid3Def.h"
#include "qirogeometry/Gk_OffsetSurface3Def.h"
#include "qirogeometry/Gk_Plane3Def.h"
#include "qirogeometry/Gk_SpunSurface3Def.h"
#include "qirogeometry/Gk_Surface3.h"
#include "qirogeometry/Gk_SurfaceCallback3.h"
#include "qirogeometry/Gk_SweptSurface3Def.h"
#include "qirogeometry/Gk_Torus3Def.h"
#include "qirogeometry/QIROCurve3D.h"
#include "geom/tv_wrapperid.h"
#include "tplgy/tv_surfacetag.h"
#include "tplgy/tv_tagwalk.h"
#include "veltorv/SURFACE.h"

namespace {

// Whether the user asked for surfaces to be handed over as their whole spline nets.
bool useSurfaceLimits() {
  // The option is looked up on each call, so a change takes effect at the next request. A missing
  // option or a failed read counts as off.
  const QIROOption* option = QIROInternalOptionManager::GetOption("/XTorv/UseSurfaceLimits");
  bool on = false;
  return option != nullptr && option->GetValue(on).isSuccess() && on;
}

}  // namespace

Tv_BaseSurface::Tv_BaseSurface(Tv_SurfaceTag* tag, const Gk_Span& span)
    : tag_(tag), span_(span), identifier_(xtorv2k::detail::newWrapperIdentifier(tag)) {
  if (tag_ != nullptr) tag_->raiseRef();
}

// The other wrapper's caches are read through the locking accessors because a traversal on another
// thread may be filling them. The mutex is not copied: each wrapper guards its own handles. The
// identifier is requested anew.
Tv_BaseSurface::Tv_BaseSurface(const Tv_BaseSurface& other)
    : Gk_BaseSurface3(other),
      tag_(other.tag_),
      surface_(other.surfaceCache()),
      curve_(other.curveCache()),
      span_(other.span_),
      identifier_(xtorv2k::detail::newWrapperIdentifier(other.tag_)) {
  if (tag_ != nullptr) tag_->raiseRef();
}

Tv_BaseSurface::~Tv_BaseSurface() {
  if (tag_ != nullptr) tag_->lowerRef();
}

Gk_Surface3Handle Tv_BaseSurface::surfaceCache() const {
  const std::lock_guard<std::mutex> hold(cacheLock_);
  return surface_;
}

QIROCurve3DHandle Tv_BaseSurface::curveCache() const {
  const std::lock_guard<std::mutex> hold(cacheLock_);
  return curve_;
}

Gk_BaseSurface3Handle Tv_BaseSurface::clone() const {
  Tv_SurfaceTag* copy = tag_ != nullptr ? tag_->copy() : nullptr;
  auto* twin = new Tv_BaseSurface(copy, span_);
  // The handles are fetched under the lock, but the copying happens after it is released, so a
  // long copy does not hold up traversals of this wrapper. The twin's caches can be set without
  // its lock because no other thread knows the twin yet.
  const Gk_Surface3Handle surface = surfaceCache();
  const QIROCurve3DHandle curve = curveCache();
  if (surface.IsValid()) twin->surface_ = Gk_Surface3::Copy(surface);
  if (curve.IsValid()) twin->curve_ = QIROCurve3D::Copy(curve);
  return Gk_BaseSurface3Handle(twin);
}

Gk_SurfaceType3::Enum Tv_BaseSurface::GetGkSurfaceType3() const {
  // Unknown is a proper answer here, so a missing tag does not go to the base class as it does in
  // the queries below.
  if (tag_ == nullptr) return Gk_SurfaceType3::Unknown;
  switch (tag_->typeId()) {
    case Gk_SurfaceType3::Plane:
    case Gk_SurfaceType3::Cylinder:
    case Gk_SurfaceType3::Cone:
    case Gk_SurfaceType3::Sphere:
    case Gk_SurfaceType3::Torus:
    case Gk_SurfaceType3::Spun:
    case Gk_SurfaceType3::Offset:
    case Gk_SurfaceType3::Swept:
    case Gk_SurfaceType3::BSpline:
      return tag_->typeId();
    default:
      return Gk_SurfaceType3::Unknown;
  }
}

// Without a tag the base class answers: "not supported", reported as such.
bool Tv_BaseSurface::IsRightHandedUV() const {
  if (tag_ == nullptr) return Gk_BaseSurface3::IsRightHandedUV();
  return tag_->IsRightHandedUV();
}

bool Tv_BaseSurface::isAnalytic() const {
  if (tag_ == nullptr) return Gk_BaseSurface3::isAnalytic();
  return tag_->isAnalytic();
}

QIROPoint3D Tv_BaseSurface::eval(const QIROPoint2D& uv, Gk_Flat3* flat) const {
  if (tag_ == nullptr) return Gk_BaseSurface3::eval(uv, flat);
  return tag_->eval(uv, flat);
}

QIROPoint2D Tv_BaseSurface::invert(const QIROPoint3D& point, Gk_Flat3* flat) const {
  if (tag_ == nullptr) return Gk_BaseSurface3::invert(point, flat);
  return tag_->invert(point, flat);
}

Gk_Domain Tv_BaseSurface::uPrincipalRange() const {
  if (tag_ == nullptr) return Gk_BaseSurface3::uPrincipalRange();
  return tag_->uPrincipalRange();
}

Gk_Domain Tv_BaseSurface::vPrincipalRange() const {
  if (tag_ == nullptr) return Gk_BaseSurface3::vPrincipalRange();
  return tag_->vPrincipalRange();
}

QIROBSplineNetDef3D Tv_BaseSurface::bspline(const Gk_ApproxInfo* request,
                                            Gk_SurfApproxInfoHandle* approximation) const {
  if (tag_ == nullptr) return Gk_BaseSurface3::bspline(request, approximation);
  // Only a B-spline surface has a net of its own to hand out whole; any other kind would come
  // back empty, so it is approximated over the span as without the option.
  if (useSurfaceLimits() && tag_->typeId() == Gk_SurfaceType3::BSpline) {
    // The wrapper's span is ignored on this path. If the span is 0 to 1 in u and the net covers 0
    // to 4, the caller gets the net for 0 to 4; with the option off, the tag is asked for 0 to 1.
    return tag_->getSplineSurface();
  }
  return tag_->bspline(span_, request, approximation);
}

QIROBSplineNetDef3D Tv_BaseSurface::bspline(const Gk_Span& span, const Gk_ApproxInfo* request,
                                            Gk_SurfApproxInfoHandle* approximation) const {
  if (tag_ == nullptr) return Gk_BaseSurface3::bspline(span, request, approximation);
  // The option is not consulted here: the caller named a span, and that span goes to the tag for
  // B-spline surfaces too.
  return tag_->bspline(span, request, approximation);
}

VELIResult Tv_BaseSurface::GetBoundingBox(const Gk_Span& span, QIROBox3D& box) const {
  if (tag_ == nullptr) return Gk_BaseSurface3::GetBoundingBox(span, box);
  return tag_->GetBoundingBox(span, box);
}

// The morph is left unnamed because it is not used: neither the tag nor the cached geometry is
// touched.
void Tv_BaseSurface::apply(const QIROMorph3D&) {
  Gk_ErrMgr::checkAbort();
  Gk_ErrMgr::doAssert("tv_surface", __LINE__);
}

void Tv_BaseSurface::traverse(Gk_SurfaceCallback3* callback) const {
  if (callback == nullptr || tag_ == nullptr) return;
  const Gk_SurfaceType3::Enum kind = tag_->typeId();
  // The callback's map leads from the definition's parameters to the traversed surface's; the
  // tag's map, from the definition's to the kernel's, goes in front of it.
  Gk_BiLinMap map = callback->getMap();
  map.compose(tag_->getMap(), false);
  // The composed map must be in place before any doCallback below, since the definitions are
  // handed over in their own parameters. It stays set on the callback after the traversal.
  callback->setMap(map);
  const bool right = tag_->IsRightHandedUV();
  // The first progenitor made is kept; one made meanwhile by another thread stays.
  auto keepFirst = [this](auto& cache, const auto& made) {
    // The cache is tested again under the lock because it may have been filled since the caller
    // looked. If two threads both find it empty, both translate; the first to arrive stores its
    // result and the second leaves it alone, yet each still passes its own definition to its
    // callback.
    const std::lock_guard<std::mutex> hold(cacheLock_);
    if (!cache.IsValid()) cache = made;
  };
  switch (kind) {
    case Gk_SurfaceType3::Plane:
      callback->doCallback(tag_->getPlane(), right);
      break;
    case Gk_SurfaceType3::Sphere:
      callback->doCallback(tag_->getSphere(), right);
      break;
    case Gk_SurfaceType3::Cylinder:
    case Gk_SurfaceType3::Cone:
      callback->doCallback(tag_->getCone(), right);
      break;
    case Gk_SurfaceType3::Torus:
      callback->doCallback(tag_->getTorus(), right);
      break;
    case Gk_SurfaceType3::BSpline:
      callback->doCallback(Gk_BSSurface3Def(tag_->getSplineSurface()), right);
      break;
    case Gk_SurfaceType3::Spun: {
      // The profile is translated once and reused by later traversals and clones.
      const QIROCurve3DHandle cached = curveCache();
      // An empty handle makes the tag translate the profile; a filled one is used again. The
      // callback runs later without the lock held, so it may itself ask this wrapper for its
      // caches.
      const Gk_SpunSurface3Def def = tag_->getSpunSurface(cached);
      if (!cached.IsValid()) keepFirst(curve_, def.RevolvedCurve());
      callback->doCallback(def, right);
      break;
    }
    case Gk_SurfaceType3::Offset: {
      const Gk_Surface3Handle cached = surfaceCache();
      // The stored reference surface depends on the tag and the span. Neither is reassigned after
      // construction, so the cache needs no invalidation.
      const Gk_OffsetSurface3Def def = tag_->getOffsetSurface(cached, span_);
      if (!cached.IsValid()) keepFirst(surface_, def.ReferenceSurface());
      callback->doCallback(def, right);
      break;
    }
    case Gk_SurfaceType3::Swept: {
      // This uses the same cache as the spun case; a surface is of one kind, so the two do not
      // compete for it.
      const QIROCurve3DHandle cached = curveCache();
      const Gk_SweptSurface3Def def = tag_->getSweptSurface(cached);
      if (!cached.IsValid()) keepFirst(curve_, def.SweptCurve());
      callback->doCallback(def, right);
      break;
    }
    case Gk_SurfaceType3::Unknown: {
      Gk_Span span = span_;
      // There is no exact definition to hand over, so the callback gets the wrapper itself. getMap
      // now returns the composed map, which carries the span from the wrapper's parameters to
      // those the callback works in; without this step the span and the map would not agree.
      span.apply(callback->getMap());
      callback->setSpan(span);
      callback->doDefaultCallback(this);
      break;
    }
    default:
      break;
  }
}

// There is no snapper to offer, so callers have to allow for null.
const Gk_SurfaceSnapper3* Tv_BaseSurface::getSnapper() const { return nullptr; }

QIRODynamicArray<Gk_SurfacePole> Tv_BaseSurface::getPoles() const {
  if (tag_ == nullptr) return Gk_BaseSurface3::getPoles();
  return tag_->getPoles();
}

std::uint32_t Tv_BaseSurface::GetPersistentIdentifier() const { return identifier_; }

Tv_BaseSurfaceHandle::Tv_BaseSurfaceHandle(Tv_BaseSurface* surface)
    : QIROHandle<Tv_BaseSurface>(surface) {}

// The handle adds no members to QIROHandle, so copying and destruction are wholly the base's work.
Tv_BaseSurfaceHandle::Tv_BaseSurfaceHandle(const Tv_BaseSurfaceHandle& other) = default;

Tv_BaseSurfaceHandle::~Tv_BaseSurfaceHandle() = default;
