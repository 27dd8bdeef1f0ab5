// The cost of reading kernel curves and surfaces through their tags against calling the kernel equation
// directly: the tag's overhead ratio for points and for points with derivatives.
#include <benchmark/benchmark.h>

#include "bench_ratio.h"

#include "qirogeometry/QIROCurveDerivatives3D.h"
#include "qirogeometry/Gk_Flat3.h"
#include "tplgy/tv_curvetag.h"
#include "tplgy/tv_surfacetag.h"
#include "veltorv/CURVE.h"
#include "veltorv/SURFACE.h"
#include "veltorv/VELpar_pos.h"
#include "xtorv2k_bench_kit.h"

namespace {

// The ratios find their benchmarks by name, so these strings must match the functions registered
// below.
XTORV_BENCH_RATIO(point, "curve point: Tv_CurveTag::eval / kernel curve", "BM_TagPoint",
                  "BM_KernelPoint", 1.3);
XTORV_BENCH_RATIO(twoDerivatives, "curve point + two derivatives: Tv_CurveTag::eval / kernel",
                  "BM_TagTwoDerivatives", "BM_KernelTwoDerivatives", 0.0);
XTORV_BENCH_RATIO(surface, "surface point + first derivatives: Tv_SurfaceTag::eval / kernel",
                  "BM_TagSurfaceDerivatives", "BM_KernelSurfaceDerivatives", 1.3);

// Keeps the entity alive for one benchmark by holding a reference raised through its tag, and
// gives it back at the end. It must not be copied, as the copy would lower a reference it never
// raised.
struct Ellipse {
  Ellipse() : entity(makeBenchEllipse()) { tag()->raiseRef(); }
  ~Ellipse() { tag()->lowerRef(); }
  // The tag is the entity's own address under another type, so getting it inside a timed loop
  // creates no object.
  Tv_CurveTag* tag() const { return reinterpret_cast<Tv_CurveTag*>(entity); }
  CURVE* entity;
};

void BM_KernelPoint(benchmark::State& state) {
  Ellipse e;
  runKernelCurvePoints(state, *e.entity);
}
BENCHMARK(BM_KernelPoint);

// Steps t exactly as the kernel baseline does, so both read the same points and the ratio shows
// the cost of the tag alone.
void BM_TagPoint(benchmark::State& state) {
  Ellipse e;
  double t = 0.0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(e.tag()->eval(t, nullptr));
    t += 1e-3;
  }
}
BENCHMARK(BM_TagPoint);

void BM_KernelTwoDerivatives(benchmark::State& state) {
  Ellipse e;
  runKernelCurveTwoDerivatives(state, *e.entity);
}
BENCHMARK(BM_KernelTwoDerivatives);

void BM_TagTwoDerivatives(benchmark::State& state) {
  Ellipse e;
  double t = 0.0;
  // Made once and refilled by each call, which keeps its construction out of the timed loop.
  QIROCurveDerivatives3D d(3);
  for (auto _ : state) {
    benchmark::DoNotOptimize(e.tag()->eval(t, &d));
    t += 1e-3;
  }
}
BENCHMARK(BM_TagTwoDerivatives);

struct Sphere {
  Sphere() : entity(makeBenchSphere()) { tag()->raiseRef(); }
  ~Sphere() { tag()->lowerRef(); }
  Tv_SurfaceTag* tag() const { return reinterpret_cast<Tv_SurfaceTag*>(entity); }
  SURFACE* entity;
};

void BM_KernelSurfaceDerivatives(benchmark::State& state) {
  Sphere s;
  // Second derivatives are asked for because the flat filled by the tag reading below includes the
  // mixed one; without them the baseline would do less work than the reading it is compared with.
  runKernelSurfaceDerivatives(state, *s.entity, true);
}
BENCHMARK(BM_KernelSurfaceDerivatives);

void BM_TagSurfaceDerivatives(benchmark::State& state) {
  Sphere s;
  double u = 0.0;
  Gk_Flat3 flat(2);
  for (auto _ : state) {
    benchmark::DoNotOptimize(s.tag()->eval(QIROPoint2D(u, 0.3), &flat));
    u += 1e-6;
  }
}
BENCHMARK(BM_TagSurfaceDerivatives);

}  // namespace
