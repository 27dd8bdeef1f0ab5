// B-spline conversion and tolerizing of a body of n faces (strips of a cylinder band), per face,
// beside OCCT's own conversion of the same strips to B-splines (BRepBuilderAPI_NurbsConvert) in
// the same run.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_NurbsConvert.hxx>
#include <BRep_Builder.hxx>
#include <Geom_CylindricalSurface.hxx>
#include <TopoDS_Compound.hxx>
#include <gp_Ax3.hxx>

#include "qirotorvbase/Tv_OptionDoc.h"
#include "support/kernel/TopologyBuilder.h"
#include "tplgy/tv_bodytag.h"
#include "tplgy/tv_edgetag.h"
#include "veltorv/BODY.h"
#include "veltorv/CONE.h"
#include "veltorv/EDGE.h"
#include "veltorv/ELLIPSE.h"
#include "veltorv/ENTITY_LIST.h"
#include "veltorv/STRAIGHT.h"
#include "veltorv/VERTEX.h"
#include "veltorv/api_entity.h"
#include "veltorv/api_topology.h"
#include "veltorv/cone.h"
#include "veltorv/ellipse.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

using xtorv::test::TopologyBuilder;

// The side of the unit cylinder from z = 0 to z = 1 as n strips round the axis, sharing their
// edges along the generators; with a lift, the surface lies that much outside the edges, so that
// every edge needs a tolerance.
BODY* cylinderStrips(int n, double lift = 0.0) {
  // The lift enlarges the surface alone. The vertices and ellipses below stay at radius 1, so a
  // lift of 1e-4 leaves each edge 1e-4 inside the surface. All strips share this one surface
  // entity.
  CONE* side = new CONE(
      cone(VELposition(0, 0, 0), VELunit_vector(0, 0, 1), VELvector(1.0 + lift, 0, 0), 1.0, 0.0, 1.0, 1.0));
  std::vector<VERTEX*> low, high;
  std::vector<EDGE*> generators;
  for (int k = 0; k < n; ++k) {
    // Corners start at angle -pi and step by 2 pi / n, so with n = 10 they lie at -pi, -0.8 pi and
    // so on to 0.8 pi. There is no second corner at +pi, because that is the same point as corner
    // 0.
    const double a = -kPi + 2.0 * kPi * k / n;
    low.push_back(TopologyBuilder::vertex(VELposition(std::cos(a), std::sin(a), 0)));
    high.push_back(TopologyBuilder::vertex(VELposition(std::cos(a), std::sin(a), 1)));
    generators.push_back(TopologyBuilder::line(low.back(), high.back()));
  }
  std::vector<FACE*> faces;
  for (int k = 0; k < n; ++k) {
    // The last strip wraps round to corner 0 and its generator, which closes the band without a
    // duplicate seam edge.
    const int next = (k + 1) % n;
    // The end angle uses k + 1 and not the wrapped index, so the interval keeps rising. For n = 10
    // the last strip spans 0.8 pi to pi; with the wrapped index it would run from 0.8 pi back to
    // -pi.
    const VELinterval arc(-kPi + 2.0 * kPi * k / n, -kPi + 2.0 * kPi * (k + 1) / n);
    EDGE* bottom = TopologyBuilder::edge(low[k], low[next], new ELLIPSE(ellipse(VELposition(0, 0, 0), VELunit_vector(0, 0, 1), VELvector(1, 0, 0))), FORWARD, &arc);
    EDGE* top = TopologyBuilder::edge(high[k], high[next], new ELLIPSE(ellipse(VELposition(0, 0, 1), VELunit_vector(0, 0, 1), VELvector(1, 0, 0))), FORWARD, &arc);
    // Along the bottom, up the next generator, back along the top, down the strip's own generator:
    // anticlockwise seen from outside. Generator k is thus used forward by the strip before it and
    // reversed by strip k, the opposite senses that two faces sharing an edge need.
    faces.push_back(TopologyBuilder::face(
        side, FORWARD, {{{bottom, FORWARD}, {generators[next], FORWARD}, {top, REVERSED}, {generators[k], REVERSED}}}));
  }
  return TopologyBuilder::body(faces, true);
}

// The same strips as OCCT faces.
TopoDS_Compound occtStrips(int n) {
  // The default axes put the cylinder about z through the origin, with radius 1 as above. Angles
  // run from 0 to 2 pi here, which shifts the strips round the axis but leaves their size the
  // same.
  Handle(Geom_CylindricalSurface) side = new Geom_CylindricalSurface(gp_Ax3(), 1.0);
  BRep_Builder builder;
  TopoDS_Compound compound;
  builder.MakeCompound(compound);
  for (int k = 0; k < n; ++k) {
    const double a = 2.0 * kPi * k / n, b = 2.0 * kPi * (k + 1) / n;
    // Each face is made with its own boundary edges and put into a compound, so neighbouring
    // strips share the surface but no edges.
    builder.Add(compound, BRepBuilderAPI_MakeFace(side, a, b, 0.0, 1.0, 1e-7).Face());
  }
  return compound;
}

// Each iteration converts a body that has not been converted before, which is why one is built and
// deleted per iteration with the clock paused.
void BM_BodyBsplineConversion(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  Tv_OptionDoc::Reset();
  for (auto _ : state) {
    state.PauseTiming();
    BODY* body = cylinderStrips(n);
    state.ResumeTiming();
    benchmark::DoNotOptimize(reinterpret_cast<Tv_BodyTag*>(body)->bspline(false, false));
    state.PauseTiming();
    api_del_entity(body);
    state.ResumeTiming();
  }
  // The inverted rate is time / (iterations * n * 1e-6), which reads as microseconds per face: 2
  // ms for a body of 100 faces gives 0.002 / 0.0001 = 20.
  state.counters["per_face_us"] = benchmark::Counter(static_cast<double>(n) * 1e-6,
                                                     benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_BodyBsplineConversion)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

// One shape serves all iterations, since the converter builds a new shape and leaves its input
// unchanged. No pausing is needed here.
void BM_OcctNurbsConvert(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const TopoDS_Compound shape = occtStrips(n);
  for (auto _ : state) {
    BRepBuilderAPI_NurbsConvert convert(shape, Standard_True);
    benchmark::DoNotOptimize(convert.Shape());
  }
  state.counters["per_face_us"] = benchmark::Counter(static_cast<double>(n) * 1e-6,
                                                     benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_OcctNurbsConvert)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_BodyTolerizing(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    BODY* body = cylinderStrips(n, 1e-4);
    ENTITY_LIST edges;
    api_get_edges(body, edges);
    std::vector<EDGE*> list;
    // The edges are copied into a plain list before the clock starts, so the timed loop visits the
    // edges of the fresh body and not any replacement made on the way.
    for (int i = 0; i < edges.count(); ++i) list.push_back(static_cast<EDGE*>(edges[i]));
    state.ResumeTiming();
    for (EDGE* e : list) {
      EDGE* replacement = nullptr;
      benchmark::DoNotOptimize(reinterpret_cast<Tv_EdgeTag*>(e)->setTolerance(&replacement, true));
    }
    state.PauseTiming();
    api_del_entity(body);
    state.ResumeTiming();
  }
  // The divisor is faces, not edges: a band of n strips has 3n edges (n bottom arcs, n top arcs, n
  // generators), so each face's time covers three calls.
  state.counters["per_face_us"] = benchmark::Counter(static_cast<double>(n) * 1e-6,
                                                     benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_BodyTolerizing)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace
