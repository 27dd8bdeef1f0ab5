// The exporter's geometry queries: the surface, analytic surface, curve, parameter curve and
// point of a topology entity, each cached per topology identifier.
#include <cstdint>

#include "qirobase/QIROPoint3D.h"
#include "qirogeometry/Gk_Surface3.h"
#include "qirogeometry/QIROCurve2D.h"
#include "qirogeometry/QIROCurve3D.h"
#include "qirogeometry/QIROGeometryRegistry.h"
#include "representation/QIROTorvBRepExporter.h"
#include "tplgy/tv_coedgetag.h"
#include "tplgy/tv_edgetag.h"
#include "tplgy/tv_facetag.h"
#include "tplgy/tv_tagwalk.h"
#include "tplgy/tv_vertextag.h"
#include "veltorv/COEDGE.h"
#include "veltorv/EDGE.h"
#include "veltorv/FACE.h"
#include "veltorv/VERTEX.h"
#include "xkern2k/QIROGeometryExporter.h"

using xtorv2k::detail::asTag;

namespace {

constexpr VELIResult kOk = QIROResult::Ok;
constexpr VELIResult kFailure = QIROResult::Failure;

using GeometryType = QIROGeometryExporter::GeometryType;

void* nativeOf(std::uint32_t persistentIdentifier) {
  return reinterpret_cast<void*>(static_cast<std::uintptr_t>(persistentIdentifier));
}

// The cached geometry of a topology identifier, made with make on a miss. An entry that holds an
// empty handle (the entity had no geometry of the kind) is made again, and what is made then
// replaces the empty handle, so that the identifier handed out names an object the cache holds.
template <class Handle, class Make>
Handle cached(QIROHashMap<QIROIdentifier, Handle>& cache, const QIROIdentifier& key, Make make) {
  Handle handle;
  const bool found = cache.find(key, handle);
  if (found && handle.IsValid()) return handle;
  handle = make();
  if (!found || handle.IsValid()) cache.insert(key, handle);
  return handle;
}

// The geometry identifier of a geometry object: 0 when it is valid.
template <class Handle>
VELIResult name(const Handle& handle, int type, QIRORepresentation* representation, const char* typeName,
                QIROIdentifier& out) {
  if (!handle.IsValid()) return kFailure;
  out = QIROIdentifier(nativeOf(handle->GetPersistentIdentifier()), type, representation, QIROString(typeName),
                       QIROIdentifierCastHandle());
  return out.IsValid() ? kOk : kFailure;
}

}  // namespace

VELIResult QIROTorvBRepExporter::GetSurfaceFromFace(const QIROIdentifier& face, QIROIdentifier& surface) {
  return withTag<Tv_FaceTag>(face, is_FACE, [&](Tv_FaceTag* t) {
    return name(cached(surfaceCache_, face, [&] { return t->GetSurface(); }), GeometryType::QIROGeometryTypeSurface, geometryExporter_, "Gk_Surface3", surface);
  });
}

VELIResult QIROTorvBRepExporter::GetAnalyticSurfaceFromFace(const QIROIdentifier& face, QIROIdentifier& surface) {
  return withTag<Tv_FaceTag>(face, is_FACE, [&](Tv_FaceTag* t) {
    return name(cached(analyticSurfaceCache_, face, [&] { return t->GetSurfaceAnalytic(); }), GeometryType::QIROGeometryTypeSurface, this, "Tv_Surface", surface);
  });
}

VELIResult QIROTorvBRepExporter::GetCurveFromEdge(const QIROIdentifier& edge, QIROIdentifier& curve) {
  return withTag<Tv_EdgeTag>(edge, is_EDGE, [&](Tv_EdgeTag* t) {
    return name(cached(curveCache_, edge, [&] { return t->GetCurve(); }), GeometryType::QIROGeometryTypeCurve, geometryExporter_, "QIROCurve3D", curve);
  });
}

VELIResult QIROTorvBRepExporter::GetPCurveFromCoedge(const QIROIdentifier& coedge, QIROIdentifier& pcurve) {
  return withTag<Tv_CoedgeTag>(coedge, is_COEDGE, [&](Tv_CoedgeTag* t) {
    return name(cached(pcurveCache_, coedge, [&] { return t->GetPCurve(); }), GeometryType::QIROGeometryTypePCurve, geometryExporter_, "QIROCurve2D", pcurve);
  });
}

VELIResult QIROTorvBRepExporter::GetPointFromVertex(const QIROIdentifier& vertex, QIROIdentifier& point) {
  ENTITY* entity = nullptr;
  const VELIResult result = lookUp(vertex, is_VERTEX, entity);
  if (result != kOk) return result;
  // Read on every request: a vertex moved since the point was cached is answered where it is now.
  const QIROPoint3D position = asTag<Tv_VertexTag>(entity)->getPoint();
  QIROPoint3DHandle handle;
  if (pointCache_.find(vertex, handle) && handle.IsValid()) {
    *handle = position;
  } else {
    handle = QIROPoint3DHandle(new QIROPoint3D(position));
    pointCache_.insert(vertex, handle);
    // The geometry exporter finds points by address among the registered ones.
    QIROGeometryRegistry::RegisterPoint(handle);
  }
  point = QIROIdentifier(handle.Get(), GeometryType::QIROGeometryTypePoint, this, QIROString("Tv_Point"),
                         QIROIdentifierCastHandle());
  return kOk;
}

VELIResult QIROTorvBRepExporter::ReleaseGeometry(const QIROIdentifier& entity, int kind) {
  switch (kind) {
    case QIROReleasePoint: {
      QIROPoint3DHandle handle;
      if (pointCache_.find(entity, handle)) {
        QIROGeometryRegistry::UnregisterPoint(handle.Get());
        pointCache_.insert(entity, QIROPoint3DHandle());
        pointCache_.remove(entity);
      }
      break;
    }
    case QIROReleaseCurve:
      if (curveCache_.contains(entity)) {
        curveCache_.insert(entity, QIROCurve3DHandle());
        curveCache_.remove(entity);
      }
      break;
    case QIROReleasePCurve:
      if (pcurveCache_.contains(entity)) {
        pcurveCache_.insert(entity, QIROCurve2DHandle());
        pcurveCache_.remove(entity);
      }
      break;
    case QIROReleaseSurface:
      if (surfaceCache_.contains(entity)) {
        surfaceCache_.insert(entity, Gk_Surface3Handle());
        surfaceCache_.remove(entity);
      }
      break;
    default:
      break;
  }
  // Callers do not rely on the answer; it is the failure code even when an entry went.
  return kFailure;
}
