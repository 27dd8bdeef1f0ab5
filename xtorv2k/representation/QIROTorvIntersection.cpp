/*
 * Intersects two surfaces between given end positions and passes a curve on only when the kernel
 * finds exactly one. The three public functions differ in the options they prepare; all end in one
 * shared request, which sets the help values, box and tolerance, calls the kernel and frees what
 * is not handed over. Where end derivatives are given, a chart of the two ends is built first.
 */
#include "representation/QIROTorvIntersection.h"

#include <cmath>

#include "qirobase/QIROPoint3D.h"
#include "veltorv/VELbox.h"
#include "veltorv/VELunit_vector.h"
#include "veltorv/api_block.h"
#include "veltorv/curve.h"
#include "veltorv/curve_surf_surf_int.h"
#include "veltorv/error_system.h"
#include "veltorv/surface.h"

namespace {

constexpr double kDegenerate = 5e-6;

VELposition positionOf(const QIROPoint3D& p) { return VELposition(p[0], p[1], p[2]); }
QIROPoint3D pointOf(const VELposition& p) { return QIROPoint3D(p.x(), p.y(), p.z()); }

// The request all three forms make: the kernel's intersection with the help position and
// direction, the box enlarged by a twentieth of its diagonal and the fit tolerance.
int request(const VELposition& start, const VELposition& mid, const VELposition& end,
            const VELvector& midDerivative, const QIROBox3D& box, const surface* s1,
            const surface* s2, curve_surf_surf_int_options& options, curve*& out) {
  if (s1 == nullptr || s2 == nullptr) return 1;
  const VELposition low = positionOf(box.low());
  const VELposition high = positionOf(box.high());
  const double diag = (high - low).len();
  options.set_help_position(mid);
  options.set_help_direction(VELunit_vector(midDerivative));
  // The margin comes from the diagonal, so a box flat along one axis still gains thickness there:
  // corners (0,0,0) and (3,4,0) give a diagonal of 5 and a margin of 0.25.
  options.set_box(enlarge_box(VELbox(low, high), diag * 0.05));
  options.set_fit_tolerance(VELresfit);
  int count = 0;
  curve** curves = nullptr;
  double tol = 0.0;
  int err = 0;
  EXCEPTION_BEGIN
    const outcome result = api_curve_surf_surf_int(*s1, *s2, start, end, count, curves, tol, &options);
    // A failed outcome becomes a count of 0, which the test for exactly one curve rejects.
    if (!result.ok()) count = 0;
  EXCEPTION_END(err)
  int answer = 1;
  // With several curves none is chosen, and out stays as the caller had it.
  if (err == 0 && count == 1) {
    out = curves[0];
    answer = 0;
  } else {
    for (int i = 0; i < count; ++i) delete curves[i];
  }
  delete[] curves;
  return answer;
}

}  // namespace

namespace xtorv2k::detail {

IntersectionChartPoint chartPoint(const VELposition& position, const VELvector& tangent,
                                  double param, const surface* s1, const surface* s2) {
  IntersectionChartPoint point;
  point.position[0] = position.x();
  point.position[1] = position.y();
  point.position[2] = position.z();
  const VELpar_pos uv1 = s1->param(position);
  const VELpar_pos uv2 = s2->param(position);
  point.uv1[0] = uv1.u;
  point.uv1[1] = uv1.v;
  point.uv2[0] = uv2.u;
  point.uv2[1] = uv2.v;
  const VELunit_vector unit(tangent);
  point.tangent[0] = unit.x();
  point.tangent[1] = unit.y();
  point.tangent[2] = unit.z();
  point.param = param;
  return point;
}

void chartKinds(const VELposition& at, const VELvector& tangent, const surface* s1,
                const surface* s2, char& startKind, char& endKind) {
  const VELunit_vector a1(VELvector(s1->eval_outdir(s1->param(at))));
  const VELunit_vector a2(VELvector(s2->eval_outdir(s2->param(at))));
  const VELunit_vector across(a1 * a2);
  // Outward directions (0,0,1) and (1,0,0) cross to (0,1,0): a tangent (0,2,0) gives 2, so 'E'
  // then 'X', and (0,-2,0) gives 'X' then 'E'. A product of 0 counts as entering.
  const bool entering = VELvector(across) % tangent >= 0.0;
  startKind = entering ? 'E' : 'X';
  endKind = entering ? 'X' : 'E';
}

}  // namespace xtorv2k::detail

int intersectSurfaces(const VELposition& start, const VELposition& mid, const VELposition& end,
                      const VELvector& midDerivative, const QIROBox3D& box, const surface* s1,
                      const surface* s2, curve*& out) {
  curve_surf_surf_int_options options;
  return request(start, mid, end, midDerivative, box, s1, s2, options, out);
}

int intersectSurfacesWithEnds(const VELposition& start, const VELposition& mid,
                              const VELposition& end, const VELvector& midDerivative,
                              const VELvector& startDerivative, const VELvector& endDerivative,
                              const double interval[2], QIROBox3D& box, const surface* s1,
                              const surface* s2, curve*& out) {
  // The length runs through mid, so a closed curve with equal ends passes while mid lies away from
  // them: 10 units off gives 20.
  if ((mid - start).len() + (end - mid).len() < kDegenerate) return 1;
  // Tested before request does so, because the chart helpers dereference both surfaces first.
  if (s1 == nullptr || s2 == nullptr) return 1;
  IntersectionChart chart;
  const IntersectionChartPoint first =
      xtorv2k::detail::chartPoint(start, startDerivative, interval[0], s1, s2);
  const IntersectionChartPoint last =
      xtorv2k::detail::chartPoint(end, endDerivative, interval[1], s1, s2);
  xtorv2k::detail::chartKinds(start, startDerivative, s1, s2, chart.startKind, chart.endKind);
  // Must precede request, which derives the enlarged search box from this one.
  box.ExtendTo(pointOf(start));
  box.ExtendTo(pointOf(end));
  // The chart has no inner points; each end fills both of its slots.
  chart.count = 0;
  chart.points = nullptr;
  chart.startEnd = first;
  chart.firstCurve = first;
  chart.endEnd = last;
  chart.lastCurve = last;
  curve_surf_surf_int_options options;
  // Passed by address, so the chart has to stay in scope until request returns.
  options.set_chart(&chart);
  return request(start, mid, end, midDerivative, box, s1, s2, options, out);
}

// The caller's options are changed: request overwrites their help position, help direction, box
// and fit tolerance, but leaves the chart alone.
int intersectSurfacesWithChart(const VELposition& start, const VELposition& mid,
                               const VELposition& end, const VELvector& midDerivative,
                               const QIROBox3D& box, curve_surf_surf_int_options& options,
                               const surface* s1, const surface* s2, curve*& out) {
  return request(start, mid, end, midDerivative, box, s1, s2, options, out);
}
