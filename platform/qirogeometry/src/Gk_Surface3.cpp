/*
 * Presents a base surface under changed parameters and, optionally, reversed orientation, without
 * copying its geometry into a new form. map_ leads from base parameters to the parameters seen by
 * callers, so incoming positions and spans go through its inverse before reaching the base, and
 * results come back through map_ itself. A crossed map also exchanges u and v. Create is the
 * checked way in, and each instance is listed in QIROGeometryRegistry from construction to
 * destruction.
 */
#include "qirogeometry/Gk_Surface3.h"

#include <cmath>

#include "detail/mapped_geometry.h"
#include "qirogeometry/Gk_Flat3.h"
#include "qirogeometry/Gk_SurfApproxInfoHandle.h"
#include "qirogeometry/Gk_Surface3Handle.h"
#include "qirogeometry/Gk_SurfaceCallback3.h"
#include "qirogeometry/QIROGeometryRegistry.h"

using namespace qirogeometry::detail;

namespace {
// Reversing a direction moves a pole from one end to the other; values other than the two end
// poles pass through unchanged.
QIROBSplineNetDef3D::Pole swapEnds(QIROBSplineNetDef3D::Pole pole) {
  if (pole == QIROBSplineNetDef3D::PoleAtStart) return QIROBSplineNetDef3D::PoleAtEnd;
  if (pole == QIROBSplineNetDef3D::PoleAtEnd) return QIROBSplineNetDef3D::PoleAtStart;
  return pole;
}

// The base's net expressed in the mapped parameters: transposed for a crossed map, each
// direction re-knotted and, for a negative scale, reversed.
QIROBSplineNetDef3D mapNet(const QIROBSplineNetDef3D& net, const Gk_BiLinMap& map) {
  // An empty or ragged net is returned unmapped, because the loops below index all rows with one
  // common length.
  if (net.uSize() == 0 || !net.getNet().isRectangular()) return net;
  const bool cross = map.isCross();
  const QIROPolygonNetWeight3D& in = net.getNet();
  const int nu = cross ? net.vSize() : net.uSize();
  const int nv = cross ? net.uSize() : net.vSize();
  const Gk_LinMap& uMap = map.first().getUMap();
  const Gk_LinMap& vMap = map.second().getUMap();
  QIROPolygonNetWeight3D out;
  for (int iu = 0; iu < nu; ++iu) {
    QIROPolygonWeight3D row;
    for (int iv = 0; iv < nv; ++iv) {
      // A negative scale reads the points backwards: with nu = 4, iu = 0 takes su = 3 and iu = 3
      // takes su = 0. The net must turn together with its knots or the shape would change.
      const int su = uMap.scale() < 0.0 ? nu - 1 - iu : iu;
      const int sv = vMap.scale() < 0.0 ? nv - 1 - iv : iv;
      // The first index of the input net is always the base's u. When crossed, that is the new v,
      // hence sv comes first. Points are copied whole, so weights travel with them.
      row.append(cross ? in[sv][su] : in[su][sv]);
    }
    out.append(row);
  }
  const Gk_Partition& uIn = cross ? net.getVPartition() : net.getUPartition();
  const Gk_Partition& vIn = cross ? net.getUPartition() : net.getVPartition();
  // Choose the pole by the cross first and swap ends afterwards: uMap acts on whichever base
  // direction now serves as u.
  QIROBSplineNetDef3D::Pole uPole = cross ? net.getVPole() : net.getUPole();
  QIROBSplineNetDef3D::Pole vPole = cross ? net.getUPole() : net.getVPole();
  if (uMap.scale() < 0.0) uPole = swapEnds(uPole);
  if (vMap.scale() < 0.0) vPole = swapEnds(vPole);
  return QIROBSplineNetDef3D(mapPartition(uIn, uMap), mapPartition(vIn, vMap), out,
                             cross ? net.isVPeriodic() : net.isUPeriodic(),
                             cross ? net.isUPeriodic() : net.isVPeriodic(), uPole, vPole,
                             net.getFlag());
}
}  // namespace

// Dereferences base in the initialiser list, so base must be valid on entry; Create tests this
// before calling.
Gk_Surface3::Gk_Surface3(const Gk_BaseSurface3Handle& base, bool forward, const Gk_BiLinMap& map)
    : base_(base), forward_(forward), map_(map), identifier_(base->GetPersistentIdentifier()) {
  QIROGeometryRegistry::Add(this, identifier_);
}

Gk_Surface3::~Gk_Surface3() {
  // identifier_ was fixed at construction, so this key matches the one given to Add even if the
  // base would now report another.
  QIROGeometryRegistry::Remove(this, identifier_);
}

// Answers an invalid handle when the base is invalid or either scale is unusable, so callers must
// test the result.
Gk_Surface3Handle Gk_Surface3::Create(const Gk_BaseSurface3Handle& base, bool forward,
                                      const Gk_BiLinMap& map) {
  // A map that cannot be inverted would make every point and derivative meaningless.
  if (!base.IsValid() || !map.first().getUMap().isRegular() ||
      !map.second().getUMap().isRegular()) {
    return Gk_Surface3Handle();
  }
  return Gk_Surface3Handle(new Gk_Surface3(base, forward, map));
}

Gk_Surface3Handle Gk_Surface3::Copy(const Gk_Surface3Handle& surface) {
  if (!surface.IsValid()) return Gk_Surface3Handle();
  return Gk_Surface3Handle(
      new Gk_Surface3(cloneOrShare(surface->base_), surface->forward_, surface->map_));
}

// Has no test for an empty span; bspline and GetBoundingBox make that test before calling.
Gk_Span Gk_Surface3::toBase(const Gk_Span& span) const {
  return mapped(span, map_.inverse());
}

Gk_Span Gk_Surface3::fromBase(const Gk_Span& span) const {
  if (span.isEmpty()) return span;
  return mapped(span, map_);
}

Gk_BaseSurface3Handle Gk_Surface3::clone() const {
  return Gk_BaseSurface3Handle(new Gk_Surface3(cloneOrShare(base_), forward_, map_));
}

Gk_SurfaceType3::Enum Gk_Surface3::GetGkSurfaceType3() const {
  return base_->GetGkSurfaceType3();
}

// Two reversals cancel: a left-handed base under a map that is not forward gives false == false,
// hence right-handed.
bool Gk_Surface3::IsRightHandedUV() const {
  return base_->IsRightHandedUV() == map_.isForward();
}

bool Gk_Surface3::isDefined() const {
  return map_.first().getUMap().isRegular() && map_.second().getUMap().isRegular() &&
         base_->isDefined();
}

bool Gk_Surface3::isAnalytic() const {
  return base_->isAnalytic();
}

// Without a flat only the position is needed, and the derivative rescaling is skipped.
QIROPoint3D Gk_Surface3::eval(const QIROPoint2D& uv, Gk_Flat3* flat) const {
  QIROPoint2D baseUV = uv;
  map_.inverse().apply(baseUV);
  if (flat == nullptr) return base_->eval(baseUV, nullptr);
  Gk_Flat3 baseFlat(flat->uSize());
  const QIROPoint3D point = base_->eval(baseUV, &baseFlat);
  // d/du = (1 / uScale) d/d(the base parameter the u part reads), likewise for v.
  const double uScale = map_.first().getUMap().scale();
  const double vScale = map_.second().getUMap().scale();
  const bool cross = map_.isCross();
  for (int i = 0; i < flat->uSize(); ++i) {
    for (int j = 0; j < flat->vSize(); ++j) {
      const QIROPoint3D& d = cross ? baseFlat(j, i) : baseFlat(i, j);
      (*flat)(i, j) = d * (1.0 / (std::pow(uScale, i) * std::pow(vScale, j)));
    }
  }
  // A flip in the base and a reversed orientation cancel: true != true gives false. The flat may
  // arrive already flipped, so flipNormal is called only when its state differs.
  const bool flipped = baseFlat.isNormalFlipped() != !forward_;
  if (flat->isNormalFlipped() != flipped) flat->flipNormal();
  return point;
}

QIROPoint2D Gk_Surface3::invert(const QIROPoint3D& point, Gk_Flat3* flat) const {
  // The base gets no flat here, since its derivatives would refer to base parameters. They are
  // filled by eval once uv has been mapped.
  QIROPoint2D uv = base_->invert(point, nullptr);
  map_.apply(uv);
  if (flat != nullptr) eval(uv, flat);
  return uv;
}

// When crossed, u runs along the base's v, so that range is taken before the u map is applied.
Gk_Domain Gk_Surface3::uPrincipalRange() const {
  return mapped(map_.isCross() ? base_->vPrincipalRange() : base_->uPrincipalRange(),
                map_.first().getUMap());
}

Gk_Domain Gk_Surface3::vPrincipalRange() const {
  return mapped(map_.isCross() ? base_->uPrincipalRange() : base_->vPrincipalRange(),
                map_.second().getUMap());
}

QIROBSplineNetDef3D Gk_Surface3::bspline(const Gk_ApproxInfo* request,
                                         Gk_SurfApproxInfoHandle* approximation) const {
  return bspline(GetSpan(), request, approximation);
}

QIROBSplineNetDef3D Gk_Surface3::bspline(const Gk_Span& span, const Gk_ApproxInfo* request,
                                         Gk_SurfApproxInfoHandle* approximation) const {
  // An empty span goes to the base as it is, leaving its meaning to the base. The net comes back
  // in base parameters and mapNet converts it.
  const Gk_Span baseSpan = span.isEmpty() ? span : toBase(span);
  return mapNet(base_->bspline(baseSpan, request, approximation), map_);
}

// The box lies in space and does not depend on the parameters, so only the span needs converting.
VELIResult Gk_Surface3::GetBoundingBox(const Gk_Span& span, QIROBox3D& box) const {
  return base_->GetBoundingBox(span.isEmpty() ? span : toBase(span), box);
}

// Changes the base object itself, so other holders of the same base see the morph too; map_ and
// forward_ stay as they are.
void Gk_Surface3::apply(const QIROMorph3D& morph) {
  base_->apply(morph);
}

void Gk_Surface3::traverse(Gk_SurfaceCallback3* callback) const {
  traverseThroughMap(map_, base_, callback);
}

// The pole's point in space is unaffected by the map; only its two parameter positions are
// converted.
QIRODynamicArray<Gk_SurfacePole> Gk_Surface3::getPoles() const {
  QIRODynamicArray<Gk_SurfacePole> poles;
  for (const Gk_SurfacePole& pole : base_->getPoles()) {
    QIROPoint2D start = pole.getStart();
    QIROPoint2D end = pole.getEnd();
    map_.apply(start);
    map_.apply(end);
    poles.append(Gk_SurfacePole(pole.getPoint(), start, end));
  }
  return poles;
}

void Gk_Surface3::dump(QIROStreamFormatter& formatter) const {
  base_->dump(formatter);
}

std::uint32_t Gk_Surface3::GetPersistentIdentifier() const {
  return identifier_;
}

Gk_Span Gk_Surface3::GetSpan() const {
  return fromBase(base_->GetSpan());
}

Gk_Span Gk_Surface3::getSpanForAllFaces() const {
  return fromBase(base_->getSpanForAllFaces());
}
