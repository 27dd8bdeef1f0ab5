#pragma once
// The three forms in which the geometry import asks the kernel for the intersection curve of two
// surfaces between two positions: plainly, with end conditions (a chart of the two ends), or
// with a chart the caller made from the source's own points on the curve. Each answers 0 with
// the one curve made (the caller's) and 1 otherwise: none, several, or a kernel failure.
#include "qirobase/QIROBox3D.h"
#include "veltorv/VELposition.h"
#include "veltorv/VELvector.h"
#include "xtorv2k/xtorv2k_export.h"

class curve;
class curve_surf_surf_int_options;
class surface;
struct IntersectionChart;
struct IntersectionChartPoint;

XTORV2K_EXPORT int intersectSurfaces(const VELposition& start, const VELposition& mid,
                                     const VELposition& end, const VELvector& midDerivative,
                                     const QIROBox3D& box, const surface* s1, const surface* s2,
                                     curve*& out);
// Also extends box by the two ends; interval holds the ends' parameters on the source curve.
XTORV2K_EXPORT int intersectSurfacesWithEnds(const VELposition& start, const VELposition& mid,
                                             const VELposition& end, const VELvector& midDerivative,
                                             const VELvector& startDerivative,
                                             const VELvector& endDerivative,
                                             const double interval[2], QIROBox3D& box,
                                             const surface* s1, const surface* s2, curve*& out);
// The options already hold the chart.
XTORV2K_EXPORT int intersectSurfacesWithChart(const VELposition& start, const VELposition& mid,
                                              const VELposition& end,
                                              const VELvector& midDerivative, const QIROBox3D& box,
                                              curve_surf_surf_int_options& options,
                                              const surface* s1, const surface* s2, curve*& out);

namespace xtorv2k::detail {
// The chart point at position with its parameters on both surfaces, the unit tangent and the
// source parameter.
IntersectionChartPoint chartPoint(const VELposition& position, const VELvector& tangent,
                                  double param, const surface* s1, const surface* s2);
// 'E' for a start whose tangent runs along the surfaces' outward directions crossed (first
// crossed with second) at the start, 'X' otherwise; the end gets the other letter.
void chartKinds(const VELposition& at, const VELvector& tangent, const surface* s1,
                const surface* s2, char& startKind, char& endKind);
}  // namespace xtorv2k::detail
