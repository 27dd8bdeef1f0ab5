// Geometry import from the table-driven source: n B-spline edge curves with their parameter
// curves, and n B-spline surfaces of 20 x 20 poles, per item, beside OCCT building the same
// curves (with GeomConvert and the projection of each onto its plane) and the same surfaces in
// the same run.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include <GeomConvert.hxx>
#include <GeomProjLib.hxx>
#include <Geom2d_Curve.hxx>
#include <Geom_BSplineCurve.hxx>
#include <Geom_BSplineSurface.hxx>
#include <Geom_Plane.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColgp_Array1OfPnt.hxx>
#include <TColgp_Array2OfPnt.hxx>
#include <gp_Pln.hxx>

#include "bench_ratio.h"
#include "qirobase/QIROHandle.h"
#include "qirobase/QIROMorph3D.h"
#include "qirogeometry/Gk_BiLinMap.h"
#include "qirogeometry/Gk_Domain.h"
#include "qirogeometry/Gk_SurfApproxInfoHandle.h"
#include "qiroovrel/QIRODocument.h"
#include "qirotorvbase/Tv_OptionDoc.h"
#include "representation/QIROTorvCurveImporter.h"
#include "representation/QIROTorvPCurveImporter.h"
#include "representation/QIROTorvSurfaceImporter.h"
#include "support/framework/SourceModel.h"
#include "support/framework/TableBRepExporter.h"
#include "veltorv/VELtolerance.h"
#include "veltorv/bs2_curve.h"
#include "veltorv/curve.h"
#include "veltorv/surface.h"
#include "xkern2k/QIROGeometryExporter.h"

namespace {

using xtorv::test::SourceCurve;
using xtorv::test::SourceModel;
using xtorv::test::SourceNurbs;
using xtorv::test::SourcePCurve;
using xtorv::test::SourceSurface;

// With degree 3 and clamped ends, 12 poles give 9 spans, so the curves run over the parameters 0
// to 9.
constexpr int kPoles = 12;

// The k-th curve: a clamped cubic of kPoles poles in the plane z = 0, wavy along x; and its
// parameter curve on that plane (the same poles in (u, v)).
std::vector<double> wavyPoles(int k, int dimension) {
  std::vector<double> poles;
  for (int i = 0; i < kPoles; ++i) {
    poles.push_back(static_cast<double>(i));
    // The curve number shifts the phase slightly, so the curves of one model differ in shape while
    // costing about the same to process.
    poles.push_back(std::sin(0.7 * i + 0.01 * k));
    if (dimension == 3) poles.push_back(0.0);
  }
  return poles;
}

SourceNurbs cubicData(int k, int dimension) {
  SourceNurbs n;
  n.degree = 3;
  n.controlPoints = wavyPoles(k, dimension);
  n.knots.push_back(0.0);
  n.multiplicities.push_back(4);
  // Inner knots are 1 to 8, once each, between ends 0 and 9 of multiplicity 4. The multiplicities
  // add up to 4 + 8 + 4 = 16, which is poles + degree + 1 as a B-spline requires; a change to the
  // pole count keeps this balance.
  for (int i = 1; i <= kPoles - 4; ++i) {
    n.knots.push_back(static_cast<double>(i));
    n.multiplicities.push_back(1);
  }
  n.knots.push_back(static_cast<double>(kPoles - 3));
  n.multiplicities.push_back(4);
  return n;
}

// Holds the recorded model behind an exporter, and the geometry interface the importers read from.
// The document is declared before the exporter because the exporter is given its address: it must
// be built first and destroyed last.
struct Source {
  explicit Source(SourceModel model)
      : exporter(new xtorv::test::TableBRepExporter(&document, std::move(model))) {
    exporter->GetGeometryExporter(geometry);
  }
  QIROIdentifier id(xtorv::test::SourceKind kind, int index) const {
    return exporter->identifierOf(xtorv::test::SourceRef{kind, index});
  }
  QIRODocument document{"XSource"};
  QIROHandle<xtorv::test::TableBRepExporter> exporter;
  QIROGeometryExporter* geometry = nullptr;
};

SourceModel curveModel(int n) {
  SourceModel model;
  // Curve k and parameter curve k are added in the same pass, so one index finds both halves of a
  // pair when the benchmark asks for them.
  for (int k = 0; k < n; ++k) {
    SourceCurve c;
    c.type = 4;
    c.nurbs = cubicData(k, 3);
    model.addCurve(c);
    SourcePCurve p;
    p.nurbs = cubicData(k, 2);
    model.addPCurve(p);
  }
  return model;
}

void BM_ImportEdgeCurvesWithPCurves(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  Tv_OptionDoc::Reset();
  Source source(curveModel(n));
  // Covers the whole knot range of the recorded curves, 0 to 9, so nothing is trimmed off.
  const Gk_Domain domain(0.0, kPoles - 3.0, 1e-10);
  for (auto _ : state) {
    for (int k = 0; k < n; ++k) {
      QIROTorvCurveImporter curveImporter(source.geometry, source.id(xtorv::test::SourceKind::Curve, k), domain,
                                          VELresfit, QIROMorph3D(), false, false);
      curveImporter.CreateCurve();
      benchmark::DoNotOptimize(curveImporter.GetCurve());
      QIROTorvPCurveImporter pcurveImporter(source.geometry, source.id(xtorv::test::SourceKind::PCurve, k),
                                            Gk_BiLinMap(), domain, Gk_SurfApproxInfoHandle());
      pcurveImporter.CreatePCurve();
      bs2_curve made = pcurveImporter.GetResult();
      benchmark::DoNotOptimize(made);
      // Deleting the parameter curve falls inside the timed loop, so its release counts towards
      // the time per curve.
      bs2_curve_delete(made);
    }
  }
  // Time is divided by pairs, a curve together with its parameter curve, in microseconds: 200 ms
  // for 10,000 pairs gives 0.2 / 0.01 = 20.
  state.counters["per_curve_us"] = benchmark::Counter(
      static_cast<double>(n) * 1e-6,
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ImportEdgeCurvesWithPCurves)->Arg(100)->Arg(10000)->Unit(benchmark::kMillisecond);

Handle(Geom_BSplineCurve) occtCurve(int k) {
  const std::vector<double> poles = wavyPoles(k, 3);
  TColgp_Array1OfPnt points(1, kPoles);
  // OCCT arrays count from 1 here while the poles are a flat list from 0 with three numbers each,
  // so pole 2 is read from entries 3 and 4.
  for (int i = 0; i < kPoles; ++i) points(i + 1) = gp_Pnt(poles[3 * i], poles[3 * i + 1], 0.0);
  TColStd_Array1OfReal knots(1, kPoles - 2);
  TColStd_Array1OfInteger mults(1, kPoles - 2);
  // Gives the same knots as the recorded curve: entries 1 to 10 hold 0 to 9, with multiplicity 4
  // at both ends and 1 between.
  for (int i = 1; i <= kPoles - 2; ++i) {
    knots(i) = i - 1.0;
    mults(i) = i == 1 || i == kPoles - 2 ? 4 : 1;
  }
  return new Geom_BSplineCurve(points, knots, mults, 3);
}

void BM_OcctConvertAndProject(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  // The default plane is z = 0, in which the curves lie, so the projection yields the curve's own
  // (x, y) shape.
  Handle(Geom_Plane) onto = new Geom_Plane(gp_Pln());
  for (auto _ : state) {
    for (int k = 0; k < n; ++k) {
      // The curve is built from its poles inside the timed loop, so the OCCT figure covers
      // construction, conversion and projection.
      Handle(Geom_BSplineCurve) made = GeomConvert::CurveToBSplineCurve(occtCurve(k));
      Handle(Geom2d_Curve) projected =
          GeomProjLib::Curve2d(made, made->FirstParameter(), made->LastParameter(), onto);
      benchmark::DoNotOptimize(projected);
    }
  }
  state.counters["per_curve_us"] = benchmark::Counter(
      static_cast<double>(n) * 1e-6,
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_OcctConvertAndProject)->Arg(100)->Arg(10000)->Unit(benchmark::kMillisecond);

constexpr int kNet = 20;

// A shallow wave of at most 0.3 in height. The surface number shifts its phase along i, so the
// surfaces of a model are not identical.
double height(int i, int j, int k) { return 0.3 * std::sin(0.5 * i + 0.01 * k) * std::cos(0.4 * j); }

SourceModel surfaceModel(int n) {
  SourceModel model;
  for (int k = 0; k < n; ++k) {
    SourceSurface s;
    s.type = 6;
    xtorv::test::SourceNurbsSurface net;
    net.uDegree = 3;
    net.vDegree = 3;
    net.nu = kNet;
    net.nv = kNet;
    // The v index runs fastest: each u row takes 20 poles of three numbers, so pole (1, 0) starts
    // at entry 60. The importer's source and the OCCT net below must agree on which index is u.
    for (int i = 0; i < kNet; ++i) {
      for (int j = 0; j < kNet; ++j) {
        net.controlPoints.insert(net.controlPoints.end(), {double(i), double(j), height(i, j, k)});
      }
    }
    // Both directions get the knots 0 to 17 with multiplicities 4, then sixteen ones, then 4. They
    // add up to 24 = 20 poles + degree 3 + 1.
    for (std::vector<double>* knots : {&net.uKnots, &net.vKnots}) {
      for (int i = 0; i <= kNet - 3; ++i) knots->push_back(static_cast<double>(i));
    }
    for (std::vector<int>* mults : {&net.uMultiplicities, &net.vMultiplicities}) {
      for (int i = 0; i <= kNet - 3; ++i) mults->push_back(i == 0 || i == kNet - 3 ? 4 : 1);
    }
    s.nurbs = net;
    model.addSurface(s);
  }
  return model;
}

void BM_ImportSplineSurfaces(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  Tv_OptionDoc::Reset();
  // The model is recorded once, before the timed loop, so building the pole nets is not part of
  // the import time.
  Source source(surfaceModel(n));
  for (auto _ : state) {
    for (int k = 0; k < n; ++k) {
      QIROTorvSurfaceImporter importer(source.geometry, source.id(xtorv::test::SourceKind::Surface, k), true, nullptr,
                                       QIROMorph3D(), VELresfit, 0);
      importer.CreateSurface();
      // Takes ownership of the imported surface and deletes it at the end of each pass, so memory
      // stays level over many iterations and the deletion is timed with the import.
      std::unique_ptr<surface> made(importer.GetSurface());
      benchmark::DoNotOptimize(made.get());
    }
  }
  state.counters["per_surface_us"] = benchmark::Counter(
      static_cast<double>(n) * 1e-6,
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ImportSplineSurfaces)->Arg(10)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_OcctSplineSurfaces(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  for (auto _ : state) {
    for (int k = 0; k < n; ++k) {
      // The pole net is filled inside the timed loop, sines and cosines included, so the figure
      // covers preparing the data as well as constructing the surface.
      TColgp_Array2OfPnt poles(1, kNet, 1, kNet);
      for (int i = 0; i < kNet; ++i) {
        for (int j = 0; j < kNet; ++j) poles(i + 1, j + 1) = gp_Pnt(i, j, height(i, j, k));
      }
      TColStd_Array1OfReal knots(1, kNet - 2);
      TColStd_Array1OfInteger mults(1, kNet - 2);
      for (int i = 1; i <= kNet - 2; ++i) {
        knots(i) = i - 1.0;
        mults(i) = i == 1 || i == kNet - 2 ? 4 : 1;
      }
      // The net is square with equal degrees, so one knot array and one multiplicity array serve
      // for both u and v.
      Handle(Geom_BSplineSurface) made =
          new Geom_BSplineSurface(poles, knots, knots, mults, mults, 3, 3);
      benchmark::DoNotOptimize(made);
    }
  }
  state.counters["per_surface_us"] = benchmark::Counter(
      static_cast<double>(n) * 1e-6,
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_OcctSplineSurfaces)->Arg(10)->Arg(1000)->Unit(benchmark::kMillisecond);

// Both ratios compare the larger size of each pair of benchmarks, where the fixed cost of an
// iteration weighs least. The names include the size, so they must follow any change to the
// registered arguments.
XTORV_BENCH_RATIO(curves, "edge curve with parameter curve import / OCCT convert and project",
                  "BM_ImportEdgeCurvesWithPCurves/10000", "BM_OcctConvertAndProject/10000", 0);
XTORV_BENCH_RATIO(surfaces, "20 x 20 B-spline surface import / OCCT Geom_BSplineSurface",
                  "BM_ImportSplineSurfaces/1000", "BM_OcctSplineSurfaces/1000", 0);

}  // namespace
