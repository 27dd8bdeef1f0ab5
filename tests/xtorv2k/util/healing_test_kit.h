#pragma once
// Shared pieces of the healing tests: polyhedral bodies with the flaw a pass mends (a short
// edge, a split edge, a sliver, a duplicate vertex), the judgement of a body by the independent
// checker and OCCT, and counts of its entities.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "veltorv/VELposition.h"
#include "xtorv2k/tplgy/tplgy_test_kit.h"

class BODY;
class COEDGE;
class EDGE;
class ENTITY;
class FACE;
class VERTEX;

namespace xtorv2k::test {

// The healing tests' fixture: empty caches, and the connector's and the kernel's options at
// their defaults before and after each test.
class HealingTest : public CachesEmpty {
protected:
  void SetUp() override;
  void TearDown() override;
};

// A polyhedron body over the points, each face a list of point indices anticlockwise seen from
// outside; faces sharing two consecutive points share that edge.
BODY* polyhedronBody(const std::vector<VELposition>& points, const std::vector<std::vector<int>>& faces);

// The unit block whose corner (1, 1, 1) is two vertices `gap` apart along z, joined by a straight
// edge shared by the faces x = 1 and y = 1; *shortEdge receives that edge. Volume 1 less a sliver.
BODY* blockWithShortEdge(double gap, EDGE** shortEdge = nullptr);

// The unit block whose edge along x at y = 0, z = 0 is split at (0.5, 0, 0) (thirteen edges, nine
// vertices).
BODY* blockWithSplitEdge();

// The unit square sheet on z = 0 whose loop ends on a fifth vertex `gap` above the one it starts
// at (0, 0, 0).
BODY* sheetWithNearDuplicate(double gap);

// The unit block whose top is cut at y = 1 - width into a face and a strip of that width along
// the back edge (seven faces, fifteen edges, ten vertices).
BODY* blockWithTopStrip(double width);

// What the independent judges say of a body.
struct Verdict {
  std::string checkerFaults;  // empty for a sound body
  bool occtValid = false;
  std::string occtReport;
  double volume = 0.0;
  double area = 0.0;
};
Verdict judge(BODY* body, bool requirePcurves = true);
// Sound by both judges (a gtest assertion with the reasons).
::testing::AssertionResult isSound(BODY* body, bool requirePcurves = true);

// The coedge has a parameter curve that starts and ends, on its face's surface, within tol of the
// coedge's own start and end.
::testing::AssertionResult pcurveSpansCoedge(COEDGE* coedge, double tol);

struct EntityCounts {
  int faces = 0, loops = 0, coedges = 0, edges = 0, vertices = 0;
};
EntityCounts entityCounts(ENTITY* entity);

// The vertex of the body nearest to p (null for a body without vertices).
VERTEX* vertexNear(BODY* body, const VELposition& p);
// The edge of the body whose middle is nearest to p.
EDGE* edgeNear(BODY* body, const VELposition& p);

}  // namespace xtorv2k::test
