// Finding short edges and sliver faces, and the sliver tolerance of a body.
#include <vector>

#include <gtest/gtest.h>

#include "support/kernel/BodyFixtures.h"
#include "support/kernel/KernelTest.h"
#include "support/kernel/TopologyBuilder.h"
#include "veltorv/APOINT.h"
#include "veltorv/BODY.h"
#include "veltorv/ENTITY_LIST.h"
#include "veltorv/FACE.h"
#include "veltorv/TVERTEX.h"
#include "veltorv/VERTEX.h"
#include "veltorv/api_block.h"
#include "veltorv/api_detect.h"
#include "veltorv/api_entity.h"
#include "veltorv/api_tolerant_vertex.h"
#include "veltorv/api_topology.h"
#include "veltorv/entity_registry.h"

namespace {

using namespace xtorv::test;

// The block [0, 1] x [0, 1] x [0, thickness].
BODY* makeSlab(double thickness) {
  // The bits of the index choose the corner: bit 0 is x, bit 1 is y and bit 2 is z. Point 5, for
  // example, is (1, 0, thickness).
  std::vector<VELposition> points;
  for (int i = 0; i < 8; ++i) points.emplace_back((i & 1) ? 1.0 : 0.0, (i & 2) ? 1.0 : 0.0, (i & 4) ? thickness : 0.0);
  // Each ring runs counterclockwise seen from outside, so that the normals point out of the block:
  // 0, 2, 3, 1 faces down and 4, 5, 7, 6 faces up.
  const std::vector<std::vector<int>> faces = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4},
                                               {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
  return TopologyBuilder::body(TopologyBuilder::polyhedron(points, faces));
}

class Detect : public LeakCheckedTest {};

TEST_F(Detect, ShortEdgesAndSliverFacesOfAThinSlab) {
  struct Case {
    double thickness, tolerance;
    int shortEdges, slivers;
  };
  // The slab's four side faces are 1 long and `thickness` wide, its four upright edges that long.
  const Case cases[] = {{1.0, 0.5, 0, 0}, {1.0, 1.5, 12, 6}, {1e-5, 1e-4, 4, 4}, {1e-5, 1e-6, 0, 0}};
  // At thickness 1 and tolerance 1.5 all 12 edges and 6 faces are below the limit. At 1e-5 and
  // 1e-4 only the four uprights and the four sides are, since the top and bottom stay 1 wide.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.thickness);
    SCOPED_TRACE(c.tolerance);
    BODY* slab = makeSlab(c.thickness);
    ENTITY_LIST edges, faces;
    ASSERT_TRUE(api_detect_short_edges(slab, edges, c.tolerance, 0).ok());
    ASSERT_TRUE(api_detect_sliver_faces(slab, faces, c.tolerance, 1).ok());
    EXPECT_EQ(edges.count(), c.shortEdges);
    EXPECT_EQ(faces.count(), c.slivers);
    api_del_entity(slab);
  }
  BODY* block = makeUnitBlock();
  ENTITY_LIST none;
  // A zero tolerance and a null entity are both refused, and neither call may add to the list.
  EXPECT_FALSE(api_detect_short_edges(block, none, 0.0).ok());
  EXPECT_FALSE(api_detect_sliver_faces(nullptr, none, 1.0).ok());
  EXPECT_EQ(none.count(), 0);
  api_del_entity(block);
}

TEST_F(Detect, SliverToleranceFollowsTheLargestTolerance) {
  BODY* block = makeUnitBlock();
  double plain = 0.0;
  {
    API_BEGIN
      plain = determine_sliver_tolerance(block);
    API_END
  }
  EXPECT_DOUBLE_EQ(plain, 10.0 * VELresabs);
  ENTITY_LIST vertices;
  api_get_vertices(block, vertices);
  VERTEX* corner = static_cast<VERTEX*>(vertices[0]);
  // The first listed vertex is taken to be the corner at the origin. Its new point still lies on
  // the upright edge but misses the two horizontal ones by 2e-3, which the tolerant vertex then
  // has to cover.
  corner->set_geometry(new APOINT(VELposition(0, 0, 2e-3)));
  TVERTEX* tolerant = nullptr;
  ASSERT_TRUE(api_replace_vertex_with_tvertex(corner, tolerant).ok());
  double raised = 0.0;
  {
    API_BEGIN
      raised = determine_sliver_tolerance(block);
    API_END
  }
  // Only a lower bound is tested, with 1 percent of slack on the 2e-3.
  EXPECT_GE(raised, 2e-3 * 0.99);
  api_del_entity(block);
}

}  // namespace
