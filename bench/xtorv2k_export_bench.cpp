// The cost of exporting a body of n faces the way an importer reads it: the exporter made over
// the document, the document pre-processed, then every face walked through the topology queries
// with its surface, its loops' coedges with their parameter curves, edges with their curves and
// vertices with their points, geometry released as it is used. The time per face should stay
// about the same from 100 to 10,000 faces (counter "per_face", in seconds). Memory: "body_MB" is
// what the body itself takes, "held_MB" what the exporter still holds when the walk has ended,
// and "peak_MB" the growth of the process's peak memory while the size ran, body included (sizes
// run from small to large, so each growth belongs to its size).
#include <cmath>

#include <benchmark/benchmark.h>

#include "bench_ratio.h"
#include "xtorv2k_grid_sheet.h"

#include "qirobase/QIROHandle.h"
#include "qirotorvbase/QIROTorvDocument.h"
#include "qiroovrel/QIROIdentifier.h"
#include "representation/QIROTorvBRepExporter.h"
#include "veltorv/BODY.h"
#include "veltorv/ENTITY_LIST.h"
#include "veltorv/api_entity.h"

namespace {

XTORV_BENCH_RATIO(growth, "export of 10,000 faces / of 100 (100 is linear)", "BM_ExportFaces/10000",
                  "BM_ExportFaces/100", 0.0);

// The walk of an importer over one exported body.
void walkBody(QIROTorvBRepExporter& x, const QIROIdentifier& body) {
  int shells = 0;
  x.GetNumberOf2DShellsFromBody(body, shells);
  for (int s = 0; s < shells; ++s) {
    QIROIdentifier shell;
    x.Get2DShellFromBody(body, s, shell);
    int faces = 0;
    x.GetNumberOfFacesFromShell(shell, faces);
    for (int f = 0; f < faces; ++f) {
      QIROIdentifier face, surface;
      x.GetFaceFromShell(shell, f, face);
      x.GetSurfaceFromFace(face, surface);
      double u[2], v[2];
      x.GetFaceSpan(face, u, v);
      int loops = 0;
      x.GetNumberOfLoopsFromFace(face, loops);
      for (int l = 0; l < loops; ++l) {
        QIROIdentifier loop;
        x.GetLoopFromFace(face, l, loop);
        int coedges = 0;
        x.GetNumberOfCoedgesFromLoop(loop, coedges);
        for (int c = 0; c < coedges; ++c) {
          QIROIdentifier coedge, edge, pcurve, curve, start, end, point;
          x.GetCoedgeFromLoop(loop, c, coedge);
          x.GetPCurveFromCoedge(coedge, pcurve);
          x.GetEdgeFromCoedge(coedge, edge);
          x.GetCurveFromEdge(edge, curve);
          x.GetStartVertexFromEdge(edge, start);
          x.GetEndVertexFromEdge(edge, end);
          x.GetPointFromVertex(start, point);
          x.GetPointFromVertex(end, point);
          x.ReleaseGeometry(coedge, QIROBRepExporter::QIROReleasePCurve);
          x.ReleaseGeometry(edge, QIROBRepExporter::QIROReleaseCurve);
          x.ReleaseGeometry(start, QIROBRepExporter::QIROReleasePoint);
          x.ReleaseGeometry(end, QIROBRepExporter::QIROReleasePoint);
        }
      }
      x.ReleaseGeometry(face, QIROBRepExporter::QIROReleaseSurface);
    }
  }
}

void BM_ExportFaces(benchmark::State& state) {
  const int k = static_cast<int>(std::lround(std::sqrt(static_cast<double>(state.range(0)))));
  const double peakBefore = peakMegabytes();
  const double allocatedBefore = allocatedMegabytes();
  BODY* body = makeGridSheet(k);
  const double allocatedWithBody = allocatedMegabytes();
  double held = 0.0;
  ENTITY_LIST entities;
  entities.add(body);
  QIROHandle<QIROTorvDocument> document(new QIROTorvDocument(QIROString("XTorv"), &entities));
  // One export as the benchmark runs it; the memory it holds at the end is measured once, after
  // the timed runs (asking the allocator walks its whole heap).
  const auto exportOnce = [&](bool measure) {
    QIROBRepExporter* made = nullptr;
    QIROCreateTorvBRepExporter(document.Get(), made);
    QIROHandle<QIROTorvBRepExporter> x(static_cast<QIROTorvBRepExporter*>(made));
    x->DoPreProcess();
    QIROIdentifier exported;
    x->GetBodyAt(0, exported);
    x->PreProcessBody(exported);
    walkBody(*x, exported);
    x->PostProcessBody(exported);
    if (measure) held = allocatedMegabytes() - allocatedWithBody;
  };
  for (auto _ : state) exportOnce(false);
  exportOnce(true);
  const double faces = static_cast<double>(k) * k;
  state.counters["faces"] = faces;
  state.counters["per_face"] =
      benchmark::Counter(faces, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.counters["peak_MB"] = peakMegabytes() - peakBefore;
  state.counters["body_MB"] = allocatedWithBody - allocatedBefore;
  state.counters["held_MB"] = held;
  document = QIROHandle<QIROTorvDocument>();
  api_del_entity(body);
}
BENCHMARK(BM_ExportFaces)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
