// Speed of the kernel geometry: point projection per point (after the one-off set-up) onto a
// bicubic B-spline surface, against OCCT's projection, and onto each analytic kind; curve and
// surface evaluation through the kernel against OCCT on the same geometry. OCCT is included here
// only for those comparisons.
#include <cmath>
#include <functional>
#include <memory>
#include <random>
#include <vector>

#include <benchmark/benchmark.h>

#include <GeomAPI_ProjectPointOnSurf.hxx>
#include <GeomAdaptor_Curve.hxx>
#include <GeomAdaptor_Surface.hxx>
#include <Geom_BSplineCurve.hxx>
#include <Geom_BSplineSurface.hxx>
#include <Geom_CylindricalSurface.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColgp_Array1OfPnt.hxx>
#include <TColgp_Array2OfPnt.hxx>
#include <gp_Ax3.hxx>

#include "bench_ratio.h"

#include "veltorv/VELtolerance.h"
#include "veltorv/bs3_curve.h"
#include "veltorv/bs3_surface.h"
#include "veltorv/cone.h"
#include "veltorv/intcurve.h"
#include "veltorv/plane.h"
#include "veltorv/sphere.h"
#include "veltorv/spline.h"
#include "veltorv/torus.h"

namespace {

constexpr int kPoints = 1024;

XTORV_BENCH_RATIO(cylinder, "cylinder point + first derivatives: kernel / OCCT",
                  "BM_CylinderD1Kernel", "BM_CylinderD1Occt", 1.2);
XTORV_BENCH_RATIO(bicubic, "bicubic point + first derivatives along u: kernel / OCCT adaptor",
                  "BM_BicubicD1Kernel", "BM_BicubicD1OcctAdaptor", 1.1);
// The foot points must stay at least 7 times faster than OCCT's projection (ratio 1/7).
XTORV_BENCH_RATIO(project, "bicubic foot point: kernel / OCCT projection", "BM_ProjectBicubic8x8",
                  "BM_ProjectBicubic8x8Occt", 1.0 / 7.0);
XTORV_BENCH_RATIO(curve, "cubic curve point + first derivative: kernel / OCCT adaptor",
                  "BM_EvalCurveKernel", "BM_EvalCurveOcctAdaptor", 0.0);

// The 8 x 8 bicubic net over [0, 1]^2 with uniform interior knots and a wavy height.
VELposition bicubicPole(int i, int j) { return VELposition(i, j, std::sin(0.9 * i) * std::cos(0.7 * j)); }
const double kBicubicKnots[12] = {0, 0, 0, 0, 0.2, 0.4, 0.6, 0.8, 1, 1, 1, 1};

bs3_surface makeBicubic() {
  std::vector<VELposition> pts;
  for (int i = 0; i < 8; ++i)
    for (int j = 0; j < 8; ++j) pts.push_back(bicubicPole(i, j));
  return bs3_surface_from_ctrlpts(3, 0, 0, 0, 8, 3, 0, 0, 0, 8, pts.data(), nullptr, 0.0, 12,
                                  kBicubicKnots, 12, kBicubicKnots, 0.0);
}

// The same net built as an OCCT surface.
Handle(Geom_BSplineSurface) makeOcctBicubic() {
  TColgp_Array2OfPnt poles(1, 8, 1, 8);
  for (int i = 0; i < 8; ++i)
    for (int j = 0; j < 8; ++j) {
      const VELposition p = bicubicPole(i, j);
      poles(i + 1, j + 1) = gp_Pnt(p.x(), p.y(), p.z());
    }
  TColStd_Array1OfReal knots(1, 6);
  TColStd_Array1OfInteger mults(1, 6);
  for (int i = 0; i < 6; ++i) {
    knots(i + 1) = 0.2 * i;
    mults(i + 1) = (i == 0 || i == 5) ? 4 : 1;
  }
  return new Geom_BSplineSurface(poles, knots, knots, mults, mults, 3, 3);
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

std::vector<VELposition> pointsNearBicubic(bs3_surface s) {
  return pointsNear([s](double u, double v) { return bs3_surface_position(VELpar_pos(u, v), s); });
}

// OCCT's projection of p onto the surface: the foot nearest to p, false when it finds none.
bool occtFoot(GeomAPI_ProjectPointOnSurf& projector, const VELposition& p, gp_Pnt& foot) {
  projector.Perform(gp_Pnt(p.x(), p.y(), p.z()));
  if (!projector.IsDone() || projector.NbPoints() == 0) return false;
  foot = projector.NearestPoint();
  return true;
}

// Counter "worse": how many of the points get a foot farther than OCCT's by more than VELresabs.
void BM_ProjectBicubic8x8(benchmark::State& state) {
  bs3_surface s = makeBicubic();
  const auto pts = pointsNearBicubic(s);
  VELposition foot;
  VELpar_pos uv;
  bs3_surface_perp(pts[0], s, foot, uv);  // the sample grid is made on first use
  std::size_t k = 0;
  for (auto _ : state) {
    bs3_surface_perp(pts[k++ % pts.size()], s, foot, uv);
    benchmark::DoNotOptimize(foot);
  }
  GeomAPI_ProjectPointOnSurf projector;
  projector.Init(makeOcctBicubic(), 0.0, 1.0, 0.0, 1.0);
  int worse = 0;
  for (const VELposition& p : pts) {
    gp_Pnt occt;
    bs3_surface_perp(p, s, foot, uv);
    if (occtFoot(projector, p, occt) &&
        (foot - p).len() > occt.Distance(gp_Pnt(p.x(), p.y(), p.z())) + VELresabs) {
      ++worse;
    }
  }
  state.counters["worse"] = worse;
  bs3_surface_delete(s);
}
BENCHMARK(BM_ProjectBicubic8x8);

// The same points projected by OCCT, its projector set up once for the surface.
void BM_ProjectBicubic8x8Occt(benchmark::State& state) {
  bs3_surface s = makeBicubic();
  const auto pts = pointsNearBicubic(s);
  bs3_surface_delete(s);
  GeomAPI_ProjectPointOnSurf projector;
  projector.Init(makeOcctBicubic(), 0.0, 1.0, 0.0, 1.0);
  gp_Pnt foot;
  std::size_t k = 0;
  for (auto _ : state) {
    occtFoot(projector, pts[k++ % pts.size()], foot);
    benchmark::DoNotOptimize(foot);
  }
}
BENCHMARK(BM_ProjectBicubic8x8Occt);

// Parameters (u, v) stepping by (du, dv) per iteration, each back at its start when past its end.
struct Sweep {
  double u0, du, uEnd, v0, dv, vEnd;
};

template <class Eval>
void sweep(benchmark::State& state, const Sweep& path, Eval&& eval) {
  double u = path.u0;
  double v = path.v0;
  for (auto _ : state) {
    eval(u, v);
    u += path.du;
    v += path.dv;
    if (u > path.uEnd) u = path.u0;
    if (v > path.vEnd) v = path.v0;
  }
}

// Point and first derivatives through a kernel surface equation's own eval (cone::eval,
// spline::eval).
template <class Equation>
void kernelD1(benchmark::State& state, const Equation& equation, const Sweep& path) {
  VELposition p;
  VELvector d1[2];
  sweep(state, path, [&](double u, double v) {
    equation.eval(VELpar_pos(u, v), p, d1);
    benchmark::DoNotOptimize(d1[1]);
  });
}

// Along u in small steps (successive points mostly share a span), at a v inside a span.
const Sweep kAlongU{0.0, 1e-4, 1.0, 0.37, 0.0, 1.0};

void BM_BicubicD1Kernel(benchmark::State& state) { kernelD1(state, spline(makeBicubic()), kAlongU); }
BENCHMARK(BM_BicubicD1Kernel);

void BM_BicubicD1OcctAdaptor(benchmark::State& state) {
  GeomAdaptor_Surface adaptor(makeOcctBicubic());
  gp_Pnt p;
  gp_Vec du, dv;
  sweep(state, kAlongU, [&](double u, double v) {
    adaptor.D1(u, v, p, du, dv);
    benchmark::DoNotOptimize(dv);
  });
}
BENCHMARK(BM_BicubicD1OcctAdaptor);

// A cylinder of radius 2 about the z axis, swept round and along its axis.
const Sweep kRoundAndAlong{0.0, 1e-3, 1e6, -3.0, 1e-3, 3.0};

void BM_CylinderD1Kernel(benchmark::State& state) {
  kernelD1(state, cone(VELposition(), VELunit_vector(0, 0, 1), VELvector(2, 0, 0), 1.0, 0.0, 1.0),
           kRoundAndAlong);
}
BENCHMARK(BM_CylinderD1Kernel);

void BM_CylinderD1Occt(benchmark::State& state) {
  Handle(Geom_CylindricalSurface) c = new Geom_CylindricalSurface(gp_Ax3(gp::XOY()), 2.0);
  gp_Pnt p;
  gp_Vec du, dv;
  sweep(state, kRoundAndAlong, [&](double u, double v) {
    c->D1(v, u, p, du, dv);  // OCCT's cylinder runs u round the axis and v along it
    benchmark::DoNotOptimize(dv);
  });
}
BENCHMARK(BM_CylinderD1Occt);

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
