#pragma once
// Shared by the connector benchmarks: the kernel curve and surface they read, and the loops that
// read the curve through its kernel equation directly, the baseline the tag and wrapper readings
// are measured against.
#include <benchmark/benchmark.h>

class CURVE;
class SURFACE;

// The ellipse about (1, 1, 0) in the xy-plane, major axis (2, 0, 0), radius ratio 0.5, as a new
// entity that nothing uses yet.
CURVE* makeBenchEllipse();
// The sphere of radius 2 about the origin, as a new entity that nothing uses yet.
SURFACE* makeBenchSphere();

// Positions of c at parameters stepping by 1e-3 from 0.
void runKernelCurvePoints(benchmark::State& state, const CURVE& c);
// Positions with first and second derivatives of c at parameters stepping by 1e-3 from 0.
void runKernelCurveTwoDerivatives(benchmark::State& state, const CURVE& c);
// Positions and first derivatives of s at (u, 0.3), u stepping by 1e-6 from 0; with the second
// derivatives too when withSecond (what a 2 x 2 flat holds needs the mixed one).
void runKernelSurfaceDerivatives(benchmark::State& state, const SURFACE& s, bool withSecond);
