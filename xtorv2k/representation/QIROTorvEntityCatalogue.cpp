/*
 * Maps source identifiers to kernel entities for a body creator and gives each catalogue entry its
 * way back to that creator and its source. A lookup wraps the identifier in a key and unwraps the
 * entity from the item it gets. A pair stores no creator or exporter of its own but asks its
 * catalogue at each call, so the catalogue must still exist whenever a pair is used.
 */
#include "representation/QIROTorvEntityCatalogue.h"

#include <cmath>
#include <utility>

#include "qirocommon/QIROWarningEvent.h"
#include "representation/QIROTorvBRepCreator.h"
#include "util/tv_pt3.h"
#include "veltorv/APOINT.h"
#include "veltorv/EDGE.h"
#include "veltorv/VELinterval.h"
#include "veltorv/error_system.h"
#include "xkern2k/Gk_ImportContext.h"
#include "xkern2k/QIROBRepExporter.h"
#include "xkern2k/QIROGeometryExporter.h"

namespace {

// SourceOf returns a reference, so its answer for an invalid key has to be an object that outlives
// the call.
const QIROIdentifier kNoIdentifier;

}  // namespace

QIROTorvEntityCatalogue::QIROTorvEntityCatalogue(QIROTorvBRepCreator* owner) : owner_(owner) {}

QIROTorvEntityCatalogue::~QIROTorvEntityCatalogue() = default;

QIROBRepExporter* QIROTorvEntityCatalogue::GetExporter() const {
  return owner_ != nullptr ? owner_->GetExporter() : nullptr;
}

ENTITY* QIROTorvEntityCatalogue::GetEntity(const QIROIdentifier& source) {
  return EntityOf(GetItem(KeyHandle(new QIROIdentifierKey(source))));
}

ENTITY* QIROTorvEntityCatalogue::FindEntity(const QIROIdentifier& source) const {
  return EntityOf(GetMap().get(KeyHandle(new QIROIdentifierKey(source))));
}

// The kernel catalogues hold identifier keys and kernel-entity items only.
const QIROIdentifier& QIROTorvEntityCatalogue::SourceOf(const KeyHandle& key) {
  return key.IsValid() ? static_cast<const QIROIdentifierKey*>(key.Get())->GetIdentifier() : kNoIdentifier;
}

ENTITY* QIROTorvEntityCatalogue::EntityOf(const QIROItemHandle& item) {
  return item.IsValid() ? static_cast<const TorvValue*>(item.Get())->GetEntity() : nullptr;
}

QIROTorvEntityPair::QIROTorvEntityPair(KeyHandle key, QIROItemHandle item,
                                       QIROTorvEntityCatalogue* catalogue)
    : QIROCatalogue::Pair(std::move(key), std::move(item)), catalogue_(catalogue) {}

QIROTorvEntityPair::~QIROTorvEntityPair() = default;

QIROTorvBRepCreator* QIROTorvEntityPair::GetCreator() const {
  return catalogue_ != nullptr ? catalogue_->GetCreator() : nullptr;
}

QIROBRepExporter* QIROTorvEntityPair::GetExporter() const {
  return catalogue_ != nullptr ? catalogue_->GetExporter() : nullptr;
}

const QIROIdentifier& QIROTorvEntityPair::Source() const {
  return QIROTorvEntityCatalogue::SourceOf(key_);
}

ENTITY* QIROTorvEntityPair::Entity() const { return QIROTorvEntityCatalogue::EntityOf(item_); }

APOINT* QIROTorvEntityPair::SourcePoint() const {
  QIROTorvBRepCreator* creator = GetCreator();
  QIROBRepExporter* exporter = GetExporter();
  QIROGeometryExporter* geometry = nullptr;
  if (exporter == nullptr || exporter->GetGeometryExporter(geometry) != QIROResult::Ok || geometry == nullptr) {
    return nullptr;
  }
  QIROIdentifier point;
  exporter->GetPointFromVertex(Source(), point);
  double xyz[3] = {0.0, 0.0, 0.0};
  geometry->GetCartesianPointData(point, xyz);
  if (!std::isfinite(xyz[0]) || !std::isfinite(xyz[1]) || !std::isfinite(xyz[2])) {
    QIROWarningEvent::Fire(QIROString("VERTEX with invalid coordinates found."));
    // Control leaves through the kernel's error here, so the code below can count on finite
    // coordinates.
    sys_error(veltorv::error_number(veltorv::ApiError::BadArgument));
  }
  Tv_Pt3 position(QIROPoint3D(xyz[0], xyz[1], xyz[2]));
  // The morph is applied only when the creator has an import context; without one the source's
  // coordinates are used unchanged.
  if (const Gk_ImportContext* context = creator != nullptr ? creator->GetImportContext() : nullptr;
      context != nullptr) {
    position.Transform(context->GetMorph(), false);
  }
  return new APOINT(static_cast<VELposition>(position));
}

void SetEdgeCurveRange(EDGE* edge, double low, double high) {
  const VELinterval range(low, high);
  // Negating swaps the ends as well as the signs: 2 to 5 on a reversed edge is stored as -5 to -2.
  // The sense is read here, so it must be set on the edge before its range.
  const VELinterval alongEdge = edge->sense() == REVERSED ? -range : range;
  edge->set_param_range(&alongEdge);
}
