// The cost of reading kernel geometry through the framework wrappers (a virtual call on the
// framework base, then the tag) against calling the kernel equation directly: the wrappers'
// overhead ratio for curve points, curve points with two derivatives and surface points with
// first derivatives.
#include <benchmark/benchmark.h>

#include "bench_ratio.h"

#include "geom/tv_curve.h"
#include "geom/tv_surface.h"
#include "qirogeometry/Gk_Flat3.h"
#include "qirogeometry/QIROCurveDerivatives3D.h"
#include "veltorv/CURVE.h"
#include "veltorv/SURFACE.h"
#include "veltorv/VELpar_pos.h"
#include "xtorv2k_bench_kit.h"

namespace {

XTORV_BENCH_RATIO(point, "curve point: Tv_BaseCurve / kernel curve", "BM_WrapperCurvePoint",
                  "BM_KernelCurvePoint", 1.3);
XTORV_BENCH_RATIO(twoDerivatives, "curve point + two derivatives: Tv_BaseCurve / kernel",
                  "BM_WrapperCurveTwoDerivatives", "BM_KernelCurveTwoDerivatives", 0.0);
XTORV_BENCH_RATIO(surface, "surface point + first derivatives: Tv_BaseSurface / kernel",
                  "BM_WrapperSurfaceDerivatives", "BM_KernelSurfaceFlatDerivatives", 1.3);
XTORV_BENCH_RATIO(surfaceFirstOnly, "the same / kernel without the mixed derivative",
                  "BM_WrapperSurfaceDerivatives", "BM_KernelSurfaceDerivatives", 0.0);

// An ellipse wrapped for the framework; the wrapper holds the curve's only use.
struct WrappedEllipse {
  WrappedEllipse()
      : entity(makeBenchEllipse()),
        curve(new Tv_BaseCurve(reinterpret_cast<Tv_CurveTag*>(entity), Gk_Domain(0.0, 6.0, 0.0))) {}
  CURVE* entity;
  QIROBaseCurve3DHandle curve;
};

void BM_KernelCurvePoint(benchmark::State& state) {
  WrappedEllipse e;
  runKernelCurvePoints(state, *e.entity);
}
BENCHMARK(BM_KernelCurvePoint);

void BM_WrapperCurvePoint(benchmark::State& state) {
  WrappedEllipse e;
  const QIROBaseCurve3D* c = e.curve.Get();
  double t = 0.0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(c->eval(t, nullptr));
    t += 1e-3;
  }
}
BENCHMARK(BM_WrapperCurvePoint);

void BM_KernelCurveTwoDerivatives(benchmark::State& state) {
  WrappedEllipse e;
  runKernelCurveTwoDerivatives(state, *e.entity);
}
BENCHMARK(BM_KernelCurveTwoDerivatives);

void BM_WrapperCurveTwoDerivatives(benchmark::State& state) {
  WrappedEllipse e;
  const QIROBaseCurve3D* c = e.curve.Get();
  double t = 0.0;
  QIROCurveDerivatives3D d(3);
  for (auto _ : state) {
    benchmark::DoNotOptimize(c->eval(t, &d));
    t += 1e-3;
  }
}
BENCHMARK(BM_WrapperCurveTwoDerivatives);

struct WrappedSphere {
  WrappedSphere()
      : entity(makeBenchSphere()),
        surface(new Tv_BaseSurface(reinterpret_cast<Tv_SurfaceTag*>(entity), Gk_Span())) {}
  SURFACE* entity;
  Gk_BaseSurface3Handle surface;
};

void BM_KernelSurfaceDerivatives(benchmark::State& state) {
  WrappedSphere s;
  runKernelSurfaceDerivatives(state, *s.entity, false);
}
BENCHMARK(BM_KernelSurfaceDerivatives);

// The kernel evaluation behind a 2 x 2 flat: its element (1, 1) is the mixed derivative.
void BM_KernelSurfaceFlatDerivatives(benchmark::State& state) {
  WrappedSphere s;
  runKernelSurfaceDerivatives(state, *s.entity, true);
}
BENCHMARK(BM_KernelSurfaceFlatDerivatives);

void BM_WrapperSurfaceDerivatives(benchmark::State& state) {
  WrappedSphere s;
  const Gk_BaseSurface3* surface = s.surface.Get();
  double u = 0.0;
  Gk_Flat3 flat(2);  // the point, both first derivatives and the mixed one
  for (auto _ : state) {
    benchmark::DoNotOptimize(surface->eval(QIROPoint2D(u, 0.3), &flat));
    u += 1e-6;
  }
}
BENCHMARK(BM_WrapperSurfaceDerivatives);

}  // namespace
