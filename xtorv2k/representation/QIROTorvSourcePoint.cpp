/*
 * Reads one source point through the geometry exporter and moves it into target units, writing the
 * caller's position only once every check has passed.
 */
#include "representation/QIROTorvSourcePoint.h"

#include <cmath>

#include "qiroovrel/QIROIdentifier.h"
#include "util/tv_pt3.h"
#include "veltorv/VELposition.h"
#include "xkern2k/Gk_ImportContext.h"
#include "xkern2k/QIROGeometryExporter.h"

namespace xtorv2k::detail {

bool readSourcePoint(QIROGeometryExporter* geometry, const QIROIdentifier& point,
                     const Gk_ImportContext* context, VELposition& position) {
  if (geometry == nullptr) return false;
  double xyz[3] = {0.0, 0.0, 0.0};
  if (geometry->GetCartesianPointData(point, xyz) != QIROResult::Ok) return false;
  // Infinite coordinates are refused as well as NaN.
  if (!std::isfinite(xyz[0]) || !std::isfinite(xyz[1]) || !std::isfinite(xyz[2])) return false;
  Tv_Pt3 at(QIROPoint3D(xyz[0], xyz[1], xyz[2]));
  // False transforms a position; directions take true.
  if (context != nullptr) at.Transform(context->GetMorph(), false);
  position = at;
  return true;
}

}  // namespace xtorv2k::detail
