// The cost of exporting a body of n faces the way an importer reads it: the exporter made over
// the document, the document pre-processed, then every face walked through the topology queries
// with its surface, its loops' coedges with their parameter curves, edges with their curves and
// vertices with their points, geometry released as it is used. The time per face should stay
// about the same from 100 to 10,000 faces (counter "per_face", in seconds). Memory: "body_MB" is
// what the body itself takes, "held_MB" what the exporter still holds when the walk has ended,
// and "peak_MB" the growth of the process's peak memory while the size ran, body included (sizes
// run from small to large, so each growth belongs to its size).
#include <malloc.h>
#include <sys/resource.h>

#include <cmath>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench_ratio.h"

#include "qirobase/QIROHandle.h"
#include "qirotorvbase/QIROTorvDocument.h"
#include "qiroovrel/QIROIdentifier.h"
#include "representation/QIROTorvBRepExporter.h"
#include "veltorv/APOINT.h"
#include "veltorv/BODY.h"
#include "veltorv/COEDGE.h"
#include "veltorv/EDGE.h"
#include "veltorv/ENTITY_LIST.h"
#include "veltorv/FACE.h"
#include "veltorv/LOOP.h"
#include "veltorv/LUMP.h"
#include "veltorv/PLANE.h"
#include "veltorv/SHELL.h"
#include "veltorv/STRAIGHT.h"
#include "veltorv/VERTEX.h"
#include "veltorv/api_entity.h"
#include "veltorv/sg_pcurve.h"

namespace {

XTORV_BENCH_RATIO(growth, "export of 10,000 faces / of 100 (100 is linear)", "BM_ExportFaces/10000",
                  "BM_ExportFaces/100", 0.0);

// A sheet of k x k unit squares in the plane z = 0, one face each, sharing edges and vertices,
// with parameter curves.
BODY* makeGridSheet(int k) {
  std::vector<VERTEX*> vertices;
  for (int j = 0; j <= k; ++j) {
    for (int i = 0; i <= k; ++i) vertices.push_back(new VERTEX(new APOINT(i, j, 0)));
  }
  const auto vertexAt = [&](int i, int j) { return vertices[static_cast<std::size_t>(j * (k + 1) + i)]; };
  const auto line = [](VERTEX* a, VERTEX* b) {
    const VELvector d = b->position() - a->position();
    const VELinterval range(0.0, d.len());
    return new EDGE(a, b, new STRAIGHT(a->position(), VELunit_vector(d)), FORWARD, kEdgeConvexityUnknown, &range);
  };
  // Edges along x from (i, j) and along y from (i, j).
  std::vector<EDGE*> alongX, alongY;
  for (int j = 0; j <= k; ++j) {
    for (int i = 0; i <= k; ++i) {
      alongX.push_back(i < k ? line(vertexAt(i, j), vertexAt(i + 1, j)) : nullptr);
      alongY.push_back(j < k ? line(vertexAt(i, j), vertexAt(i, j + 1)) : nullptr);
    }
  }
  const auto edgeX = [&](int i, int j) { return alongX[static_cast<std::size_t>(j * (k + 1) + i)]; };
  const auto edgeY = [&](int i, int j) { return alongY[static_cast<std::size_t>(j * (k + 1) + i)]; };
  SURFACE* plane = new PLANE(VELposition(0, 0, 0), VELunit_vector(0, 0, 1));
  FACE* first = nullptr;
  for (int j = k - 1; j >= 0; --j) {
    for (int i = k - 1; i >= 0; --i) {
      // Anticlockwise seen from +z: bottom, right, top backwards, left backwards.
      COEDGE* bottom = new COEDGE(edgeX(i, j), FORWARD, nullptr, nullptr);
      COEDGE* right = new COEDGE(edgeY(i + 1, j), FORWARD, bottom, nullptr);
      COEDGE* top = new COEDGE(edgeX(i, j + 1), REVERSED, right, nullptr);
      COEDGE* left = new COEDGE(edgeY(i, j), REVERSED, top, bottom);
      first = new FACE(new LOOP(bottom, nullptr), first, plane, FORWARD);
      (void)left;
    }
  }
  for (FACE* f = first; f != nullptr; f = f->next()) {
    f->set_sides(DOUBLE_SIDED);
    f->set_cont(BOTH_OUTSIDE);
  }
  BODY* body = new BODY(new LUMP(new SHELL(first)));
  sg_add_pcurves_to_entity(body, true);
  return body;
}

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

double peakMegabytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

double allocatedMegabytes() { return static_cast<double>(mallinfo2().uordblks) / (1024.0 * 1024.0); }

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
