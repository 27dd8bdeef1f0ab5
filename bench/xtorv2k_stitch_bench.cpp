// Sewing a soup of n loose planar squares (a grid, every face with its own edges and vertices,
// each face moved by up to 1e-5 so that neighbours meet only within a tolerance) with the stitch
// envelope, beside OCCT's sewing of the same squares in the same run. "free_edges" counts the
// edges left on one side only after the sewing (the grid's border is 2 (rows + columns)).
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_Sewing.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Wire.hxx>
#include <gp_Pnt.hxx>

#include "bench_ratio.h"
#include "qirobase/QIRODynamicArray.h"
#include "stitch/tv_stitchnode.h"
#include "support/kernel/TopologyBuilder.h"
#include "tplgy/tv_facetag.h"
#include "tplgy/tv_tagwalk.h"
#include "veltorv/BODY.h"
#include "veltorv/COEDGE.h"
#include "veltorv/FACE.h"
#include "veltorv/LOOP.h"
#include "veltorv/PLANE.h"
#include "veltorv/VERTEX.h"
#include "veltorv/api_entity.h"

namespace {

using xtorv::test::EdgeUse;
using xtorv::test::TopologyBuilder;

// The corners of the squares, anticlockwise seen from +z, each square moved by its own small
// offset (fixed seed).
std::vector<std::vector<VELposition>> soup(int n) {
  int columns = static_cast<int>(std::lround(std::sqrt(static_cast<double>(n))));
  while (n % columns != 0) --columns;
  const int rows = n / columns;
  std::mt19937 random(18);
  std::uniform_real_distribution<double> jitter(-0.5e-5, 0.5e-5);
  std::vector<std::vector<VELposition>> squares;
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < columns; ++c) {
      const VELvector shift(jitter(random), jitter(random), 0.0);
      squares.push_back({VELposition(c, r, 0) + shift, VELposition(c + 1, r, 0) + shift,
                         VELposition(c + 1, r + 1, 0) + shift, VELposition(c, r + 1, 0) + shift});
    }
  }
  return squares;
}

std::vector<FACE*> looseFaces(const std::vector<std::vector<VELposition>>& squares) {
  std::vector<FACE*> faces;
  for (const std::vector<VELposition>& corners : squares) {
    std::vector<VERTEX*> vertices;
    for (const VELposition& p : corners) vertices.push_back(TopologyBuilder::vertex(p));
    std::vector<EdgeUse> loop;
    for (std::size_t i = 0; i < vertices.size(); ++i) {
      loop.emplace_back(TopologyBuilder::line(vertices[i], vertices[(i + 1) % vertices.size()]));
    }
    faces.push_back(TopologyBuilder::face(new PLANE(corners[0], VELunit_vector(0, 0, 1)), FORWARD, {loop}));
  }
  return faces;
}

int freeCoedges(const std::vector<FACE*>& faces) {
  int n = 0;
  for (FACE* f : faces) {
    for (LOOP* l = f->loop(); l != nullptr; l = l->next()) {
      COEDGE* c = l->start();
      do {
        n += c->partner() == nullptr ? 1 : 0;
        c = c->next();
      } while (c != nullptr && c != l->start());
    }
  }
  return n;
}

void BM_StitchEnvelope(benchmark::State& state) {
  const std::vector<std::vector<VELposition>> squares = soup(static_cast<int>(state.range(0)));
  int left = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::vector<FACE*> faces = looseFaces(squares);
    BODY* sheet = TopologyBuilder::body(faces, true);
    QIRODynamicArray<Tv_FaceTag*> tags;
    for (FACE* f : faces) tags.append(xtorv2k::detail::asTag<Tv_FaceTag>(f));
    state.ResumeTiming();
    Tv_StEnvelope envelope(tags);
    envelope.doMerge();
    state.PauseTiming();
    left = freeCoedges(faces);
    api_del_entity(sheet);
    state.ResumeTiming();
  }
  state.counters["free_edges"] = left;
}
BENCHMARK(BM_StitchEnvelope)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_OcctSewing(benchmark::State& state) {
  const std::vector<std::vector<VELposition>> squares = soup(static_cast<int>(state.range(0)));
  std::vector<TopoDS_Face> faces;
  for (const std::vector<VELposition>& corners : squares) {
    BRepBuilderAPI_MakePolygon polygon;
    for (const VELposition& p : corners) polygon.Add(gp_Pnt(p.x(), p.y(), p.z()));
    polygon.Close();
    faces.push_back(BRepBuilderAPI_MakeFace(polygon.Wire(), Standard_True).Face());
  }
  int left = 0;
  for (auto _ : state) {
    // The first of the envelope's tolerances, which sews these squares.
    BRepBuilderAPI_Sewing sewing(1e-4);
    for (const TopoDS_Face& f : faces) sewing.Add(f);
    sewing.Perform();
    left = sewing.NbFreeEdges();
    benchmark::DoNotOptimize(sewing.SewedShape());
  }
  state.counters["free_edges"] = left;
}
BENCHMARK(BM_OcctSewing)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

XTORV_BENCH_RATIO(s100, "stitch envelope / OCCT sewing, 100 faces", "BM_StitchEnvelope/100", "BM_OcctSewing/100", 1.0);
XTORV_BENCH_RATIO(s1000, "stitch envelope / OCCT sewing, 1000 faces", "BM_StitchEnvelope/1000", "BM_OcctSewing/1000",
                  1.0);
XTORV_BENCH_RATIO(s10000, "stitch envelope / OCCT sewing, 10000 faces", "BM_StitchEnvelope/10000",
                  "BM_OcctSewing/10000", 1.0);

}  // namespace
