// The face tag's surfaces as framework surfaces: the face's own, and the analytic surface kept
// beside it.
#include "tplgy/tv_facetag.h"

#include "geom/tv_surface.h"
#include "qirogeometry/Gk_BaseSurface3Handle.h"
#include "qirogeometry/Gk_BiLinMap.h"
#include "qirogeometry/Gk_LinMapExt.h"
#include "qirogeometry/Gk_Surface3.h"
#include "tplgy/tv_surfacetag.h"
#include "tplgy/tv_tagwalk.h"
#include "util/QIROTorvBRepAttribTransfer.h"
#include "veltorv/FACE.h"
#include "veltorv/SURFACE.h"
#include "veltorv/api_named_attrib.h"
#include "veltorv/entity_registry.h"
#include "veltorv/off_spl_sur.h"
#include "veltorv/spline.h"
#include "veltorv/surface.h"

using xtorv2k::detail::asEntity;
using xtorv2k::detail::asTag;
using xtorv2k::detail::isNullTag;

namespace {

Gk_Surface3Handle wrap(Tv_SurfaceTag* tag, const Gk_Span& span, bool forward) {
  if (tag == nullptr) return Gk_Surface3Handle();
  Gk_BaseSurface3Handle base(new Tv_BaseSurface(tag, span));
  return Gk_Surface3::Create(base, forward, Gk_BiLinMap(Gk_LinMapExt(true), Gk_LinMapExt(false)));
}

// Whether the offset surface's progenitor is a kernel spline.
bool offsetOfSpline(const SURFACE* surfaceEntity) {
  const surface& sf = surfaceEntity->equation();
  if (sf.type() != spline_type_number) return false;
  const spl_sur& data = static_cast<const spline&>(sf).get_spl_sur();
  if (data.type() != off_spl_sur::id()) return false;
  const surface* progenitor = static_cast<const off_spl_sur&>(data).get_progenitor();
  return progenitor != nullptr && progenitor->type() == spline_type_number;
}

// The analytic surface of the face's analytic-surface attribute; the generic named attribute
// that marks such faces goes once the surface is found.
Tv_SurfaceTag* keptAnalyticSurface(FACE* face) {
  ENTITY* held = nullptr;
  if (!QIROTorvBRepAttribTransfer::getAnalyticSurface(face, held) || held == nullptr) return nullptr;
  if (live_entity(held) == nullptr || !is_SURFACE(held)) return nullptr;
  api_remove_generic_named_attribute(face, "ATTRIB_XTORV_ANALYTIC_SURFACE");
  return asTag<Tv_SurfaceTag>(static_cast<SURFACE*>(held));
}

// The span the face's own surface is wrapped over: the face's span for surfaces that reach the
// framework only as an approximation (and offsets of non-spline surfaces), whose own range may be
// unbounded; the surface's own range (the empty span) for all others.
Gk_Span faceSurfaceSpan(const Tv_FaceTag* face, const Tv_SurfaceTag* surfaceTag) {
  const Gk_SurfaceType3::Enum type = surfaceTag->typeId();
  const SURFACE* surfaceEntity = asEntity<SURFACE>(surfaceTag);
  if (type == Gk_SurfaceType3::Unknown || (type == Gk_SurfaceType3::Offset && !offsetOfSpline(surfaceEntity))) {
    return face->getSpan();
  }
  return Gk_Span();
}

}  // namespace

Gk_Surface3Handle Tv_FaceTag::wrappedSurface() const {
  Tv_SurfaceTag* surfaceTag = getSurface();
  if (surfaceTag == nullptr) return Gk_Surface3Handle();
  return wrap(surfaceTag, faceSurfaceSpan(this, surfaceTag), isForward());
}

Gk_Surface3Handle Tv_FaceTag::GetSurface() const {
  Tv_SurfaceTag* surfaceTag = getSurface();
  if (surfaceTag == nullptr) return Gk_Surface3Handle();
  return wrap(surfaceTag, faceSurfaceSpan(this, surfaceTag), true);
}

Gk_Surface3Handle Tv_FaceTag::wrappedSurface2() {
  if (isNullTag(this)) return Gk_Surface3Handle();
  return wrap(keptAnalyticSurface(getDef()), Gk_Span(), isForward());
}

Gk_Surface3Handle Tv_FaceTag::GetSurfaceAnalytic() {
  if (isNullTag(this)) return Gk_Surface3Handle();
  return wrap(keptAnalyticSurface(getDef()), Gk_Span(), true);
}
