// The curve importer's intersection road: curves of surface intersections rebuilt as kernel
// intersection curves of the edge's two faces. Until that road is built every request is
// refused, so that the B-spline road makes the curve.
#include "representation/QIROTorvCurveImporter.h"

#include "veltorv/VELposition.h"
#include "veltorv/VELvector.h"

VELIResult QIROTorvCurveImporter::ImportIntersectionCurve() { return QIROResult::Failure; }

bool QIROTorvCurveImporter::IsTangentAlongCurve(const surface*, const surface*, const double[2],
                                                VELposition&, VELposition&, VELposition&,
                                                VELvector&, VELvector&, VELvector&) {
  return true;
}

VELIResult QIROTorvCurveImporter::GetIntersectionEnds(const surface*, const surface*, VELposition&,
                                                      VELposition&, VELposition&, VELvector&,
                                                      VELvector&, VELvector&) {
  return QIROResult::Failure;
}

VELIResult QIROTorvCurveImporter::IntersectWithChart(const surface*, const surface*,
                                                     const VELposition&, const VELposition&,
                                                     const VELposition&, const VELvector&,
                                                     const VELvector&, const VELvector&) {
  return QIROResult::Failure;
}

VELIResult QIROTorvCurveImporter::IntersectTolerant(const surface*, const surface*,
                                                    const VELposition&, const VELposition&,
                                                    const VELposition&, const VELvector&,
                                                    const VELvector&, const VELvector&) {
  return QIROResult::Failure;
}

bool QIROTorvCurveImporter::PCurveCoversCoedge(COEDGE*) { return true; }

VELIResult QIROTorvCurveImporter::finishIntersectionEdge(curve*, bool, const surface*,
                                                         const surface*) {
  return QIROResult::Failure;
}
