// Speed of the kernel geometry: point projection per point (after the one-off set-up) onto a
// bicubic B-spline surface and onto each analytic kind, and curve evaluation through the kernel
// against OCCT's own adaptor on the same B-spline. OCCT is included here only for that comparison.
#include <cmath>
#include <functional>
#include <memory>
#include <random>
#include <vector>

#include <benchmark/benchmark.h>

#include <GeomAdaptor_Curve.hxx>
#include <Geom_BSplineCurve.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColgp_Array1OfPnt.hxx>

#include "veltorv/bs3_curve.h"
#include "veltorv/bs3_surface.h"
#include "veltorv/cone.h"
#include "veltorv/intcurve.h"
#include "veltorv/plane.h"
#include "veltorv/sphere.h"
#include "veltorv/torus.h"

namespace {

constexpr int kPoints = 1024;

// An 8 x 8 bicubic net over [0, 1]^2 with uniform interior knots and a wavy height.
bs3_surface makeBicubic() {
  std::vector<VELposition> pts;
  for (int i = 0; i < 8; ++i)
    for (int j = 0; j < 8; ++j) pts.emplace_back(i, j, std::sin(0.9 * i) * std::cos(0.7 * j));
  const double knots[12] = {0, 0, 0, 0, 0.2, 0.4, 0.6, 0.8, 1, 1, 1, 1};
  return bs3_surface_from_ctrlpts(3, 0, 0, 0, 8, 3, 0, 0, 0, 8, pts.data(), nullptr, 0.0, 12, knots,
                                  12, knots, 0.0);
}

std::vector<VELposition> pointsNear(const std::function<VELposition(double, double)>& at) {
  std::mt19937 random(12345);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  std::vector<VELposition> pts;
  for (int i = 0; i < kPoints; ++i) {
    const VELposition p = at(unit(random), unit(random));
    pts.push_back(p + VELvector(unit(random) - 0.5, unit(random) - 0.5, unit(random) - 0.5) * 0.2);
  }
  return pts;
}

void BM_ProjectBicubic8x8(benchmark::State& state) {
  bs3_surface s = makeBicubic();
  const auto pts = pointsNear([s](double u, double v) { return bs3_surface_position(VELpar_pos(u, v), s); });
  VELposition foot;
  VELpar_pos uv;
  bs3_surface_perp(pts[0], s, foot, uv);  // the sample grid is made on first use
  std::size_t k = 0;
  for (auto _ : state) {
    bs3_surface_perp(pts[k++ % pts.size()], s, foot, uv);
    benchmark::DoNotOptimize(foot);
  }
  bs3_surface_delete(s);
}
BENCHMARK(BM_ProjectBicubic8x8);

template <class Surface>
void projectOnto(benchmark::State& state, const Surface& s, const VELpar_box& box) {
  const auto pts = pointsNear([&](double u, double v) {
    return s.eval_position(VELpar_pos(box.u_range().interpolate(u), box.v_range().interpolate(v)));
  });
  VELposition foot;
  VELpar_pos uv;
  std::size_t k = 0;
  for (auto _ : state) {
    s.point_perp(pts[k++ % pts.size()], foot, nullptr, nullptr, &uv);
    benchmark::DoNotOptimize(foot);
  }
}

const VELpar_box kAngles(VELinterval(-3, 3), VELinterval(-3, 3));

void BM_ProjectPlane(benchmark::State& state) {
  projectOnto(state, plane(VELposition(), VELunit_vector(1, 1, 1)), kAngles);
}
BENCHMARK(BM_ProjectPlane);

void BM_ProjectCone(benchmark::State& state) {
  projectOnto(state, cone(VELposition(), VELunit_vector(0, 0, 1), VELvector(2, 0, 0), 1.0, 0.5, 0.8),
              VELpar_box(VELinterval(0, 2), VELinterval(-3, 3)));
}
BENCHMARK(BM_ProjectCone);

void BM_ProjectEllipticCone(benchmark::State& state) {
  projectOnto(state, cone(VELposition(), VELunit_vector(0, 0, 1), VELvector(2, 0, 0), 0.6, 0.5, 0.8),
              VELpar_box(VELinterval(0, 2), VELinterval(-3, 3)));
}
BENCHMARK(BM_ProjectEllipticCone);

void BM_ProjectSphere(benchmark::State& state) {
  projectOnto(state, sphere(VELposition(), 2.0), VELpar_box(VELinterval(-1.5, 1.5), VELinterval(-3, 3)));
}
BENCHMARK(BM_ProjectSphere);

void BM_ProjectTorus(benchmark::State& state) {
  projectOnto(state, torus(VELposition(), VELunit_vector(0, 0, 1), 3.0, 1.0), kAngles);
}
BENCHMARK(BM_ProjectTorus);

// A cubic with 20 spans, built once as an OCCT curve and once through the kernel.
struct TwentySpans {
  std::vector<VELposition> pts;
  std::vector<double> flat;
  TwentySpans() {
    for (int i = 0; i < 23; ++i) pts.emplace_back(i, std::sin(0.5 * i), std::cos(0.3 * i));
    for (int i = 0; i < 4; ++i) flat.push_back(0.0);
    for (int i = 1; i < 20; ++i) flat.push_back(i);
    for (int i = 0; i < 4; ++i) flat.push_back(20.0);
  }
};

void BM_EvalCurveKernel(benchmark::State& state) {
  const TwentySpans data;
  const intcurve c(bs3_curve_from_ctrlpts(3, 0, 0, 0, 23, data.pts.data(), nullptr, 0, 27, data.flat.data(), 0), 0.0);
  double t = 0.0;
  VELposition p;
  VELvector d;
  for (auto _ : state) {
    c.eval(t, p, &d);
    benchmark::DoNotOptimize(p);
    t += 0.013;
    if (t > 20.0) t = 0.0;
  }
}
BENCHMARK(BM_EvalCurveKernel);

void BM_EvalCurveBs3(benchmark::State& state) {
  const TwentySpans data;
  bs3_curve c = bs3_curve_from_ctrlpts(3, 0, 0, 0, 23, data.pts.data(), nullptr, 0, 27, data.flat.data(), 0);
  double t = 0.0;
  VELposition p;
  VELvector d;
  for (auto _ : state) {
    bs3_curve_eval(t, c, p, &d);
    benchmark::DoNotOptimize(p);
    t += 0.013;
    if (t > 20.0) t = 0.0;
  }
  bs3_curve_delete(c);
}
BENCHMARK(BM_EvalCurveBs3);

void BM_EvalCurveOcctAdaptor(benchmark::State& state) {
  const TwentySpans data;
  TColgp_Array1OfPnt poles(1, 23);
  for (int i = 0; i < 23; ++i) poles(i + 1) = gp_Pnt(data.pts[i].x(), data.pts[i].y(), data.pts[i].z());
  TColStd_Array1OfReal knots(1, 21);
  TColStd_Array1OfInteger mults(1, 21);
  for (int i = 0; i <= 20; ++i) {
    knots(i + 1) = i;
    mults(i + 1) = (i == 0 || i == 20) ? 4 : 1;
  }
  Handle(Geom_BSplineCurve) curve = new Geom_BSplineCurve(poles, knots, mults, 3);
  GeomAdaptor_Curve adaptor(curve);
  double t = 0.0;
  gp_Pnt p;
  gp_Vec d;
  for (auto _ : state) {
    adaptor.D1(t, p, d);
    benchmark::DoNotOptimize(p);
    t += 0.013;
    if (t > 20.0) t = 0.0;
  }
}
BENCHMARK(BM_EvalCurveOcctAdaptor);

}  // namespace
