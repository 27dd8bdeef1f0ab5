/*
 * Supplies sample curve and surface objects and timed loops that evaluate any given curve or
 * surface through its equation, moving the parameter a little each iteration.
 */
#include "xtorv2k_bench_kit.h"

#include "veltorv/CURVE.h"
#include "veltorv/ELLIPSE.h"
#include "veltorv/SPHERE.h"
#include "veltorv/SURFACE.h"
#include "veltorv/VELpar_pos.h"

// The object comes from new and is not freed here, so it passes to the caller.
CURVE* makeBenchEllipse() {
  return new ELLIPSE(VELposition(1, 1, 0), VELunit_vector(0, 0, 1), VELvector(2, 0, 0), 0.5);
}

SURFACE* makeBenchSphere() { return new SPHERE(VELposition(0, 0, 0), 2.0); }

void runKernelCurvePoints(benchmark::State& state, const CURVE& c) {
  double t = 0.0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(c.equation().eval_position(t));
    // The parameter is never wrapped: 1,000 iterations advance it by about 1, so the curve must
    // accept steadily growing values.
    t += 1e-3;
  }
}

void runKernelCurveTwoDerivatives(benchmark::State& state, const CURVE& c) {
  double t = 0.0;
  VELposition pos;
  VELvector d1, d2;
  for (auto _ : state) {
    c.equation().eval(t, pos, &d1, &d2);
    benchmark::DoNotOptimize(d2);
    t += 1e-3;
  }
}

void runKernelSurfaceDerivatives(benchmark::State& state, const SURFACE& s, bool withSecond) {
  double u = 0.0;
  VELposition pos;
  VELvector d1[2], d2[3];
  for (auto _ : state) {
    s.equation().eval(VELpar_pos(u, 0.3), pos, d1, withSecond ? d2 : nullptr);
    benchmark::DoNotOptimize(d1[1]);
    u += 1e-6;
  }
}
