/*
 * Builds the large bodies that the benchmarks time, and reads the process's memory from the C
 * library. The sheet is made from the bottom up: vertices, then edges stored in grid order, then a
 * loop of four coedges per face, looked up by grid position so that neighbouring squares meet in
 * the same edge. The bands are separate test bodies whose lumps are chained into the first one.
 */
#include "xtorv2k_grid_sheet.h"

#include <malloc.h>
#include <sys/resource.h>

#include <vector>

#include "veltorv/APOINT.h"
#include "veltorv/BODY.h"
#include "veltorv/COEDGE.h"
#include "veltorv/EDGE.h"
#include "veltorv/FACE.h"
#include "veltorv/LOOP.h"
#include "veltorv/LUMP.h"
#include "veltorv/PLANE.h"
#include "veltorv/SHELL.h"
#include "veltorv/STRAIGHT.h"
#include "veltorv/VELtransf.h"
#include "veltorv/VERTEX.h"
#include "veltorv/api_entity.h"
#include "veltorv/api_transf.h"
#include "veltorv/sg_pcurve.h"
#include "support/kernel/BodyFixtures.h"

BODY* makeSplineBands(int n) {
  BODY* body = xtorv::test::makeSplineBand();
  LUMP* last = body->lump();
  for (int i = 1; i < n; ++i) {
    BODY* band = xtorv::test::makeSplineBand();
    api_apply_transf(band, translate_transf(VELvector(3.0 * i, 0, 0)));
    // The move has to be in the lump's geometry before the lump changes owner, because the band's
    // body is deleted together with its transform.
    api_change_body_trans(band, nullptr, false);
    LUMP* lump = band->lump();
    // Detached first, so that deleting the emptied body does not take the lump with it.
    band->set_lump(nullptr);
    api_del_entity(band);
    last->set_next(lump);
    lump->set_body(body);
    last = lump;
  }
  return body;
}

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
      // The null entries in the last column and row keep both lists on the vertices' index, j * (k
      // + 1) + i. For k = 2, the edge along x from (1, 2) is entry 7.
      alongX.push_back(i < k ? line(vertexAt(i, j), vertexAt(i + 1, j)) : nullptr);
      alongY.push_back(j < k ? line(vertexAt(i, j), vertexAt(i, j + 1)) : nullptr);
    }
  }
  const auto edgeX = [&](int i, int j) { return alongX[static_cast<std::size_t>(j * (k + 1) + i)]; };
  const auto edgeY = [&](int i, int j) { return alongY[static_cast<std::size_t>(j * (k + 1) + i)]; };
  SURFACE* plane = new PLANE(VELposition(0, 0, 0), VELunit_vector(0, 0, 1));
  FACE* first = nullptr;
  // Each new face is put in front of the previous ones, so going backwards leaves the list
  // starting at square (0, 0) and running row by row.
  for (int j = k - 1; j >= 0; --j) {
    for (int i = k - 1; i >= 0; --i) {
      // Anticlockwise seen from +z: bottom, right, top backwards, left backwards.
      COEDGE* bottom = new COEDGE(edgeX(i, j), FORWARD, nullptr, nullptr);
      COEDGE* right = new COEDGE(edgeY(i + 1, j), FORWARD, bottom, nullptr);
      COEDGE* top = new COEDGE(edgeX(i, j + 1), REVERSED, right, nullptr);
      // The last coedge is given the first as its next, which closes the ring.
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

double peakMegabytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  // Linux reports this peak in kilobytes. It never falls during the process's life.
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

double allocatedMegabytes() { return static_cast<double>(mallinfo2().uordblks) / (1024.0 * 1024.0); }

