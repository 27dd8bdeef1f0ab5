// The bundled sample model restores, and the tags see in it the bodies it was written with.
#include <cstdio>
#include <iterator>
#include <vector>

#include <gtest/gtest.h>

#include "tplgy/tv_bodytag.h"
#include "veltorv/BODY.h"
#include "veltorv/ENTITY_LIST.h"
#include "veltorv/api_entity.h"
#include "veltorv/savres.h"
#include "xtorv2k/tplgy/tplgy_test_kit.h"

namespace {

using xtorv2k::test::tag;

TEST(SampleModel, RestoresWithOneBodyOfEachKind) {
  std::FILE* file = std::fopen(XTORV_SAMPLE_MODEL, "r");
  ASSERT_NE(file, nullptr) << XTORV_SAMPLE_MODEL;
  ENTITY_LIST restored;
  const outcome result = api_restore_entity_list(file, restored);
  // Closed before the outcome is asserted, because a failing ASSERT leaves the test at once and
  // would keep the file open.
  std::fclose(file);
  ASSERT_TRUE(result.ok());
  struct Expected {
    const char* name;
    int faces, edges, wireEdges, lumps;
    bool trim, solid, wire, vertex;
    int manifold;
  };
  // Rows stand in the order of the bodies in the file, since they are matched by position. Wire
  // edges are counted apart from face edges, so the triangle has 0 and 3. Two blocks have 24
  // edges; sharing one leaves 23, while sharing a vertex keeps all 24. The last column is the
  // answer of isNonManifold: 0 for the shared edge, 1 for the shared vertex and 3 for the other
  // bodies.
  const Expected expected[] = {
      {"UnitBlock", 6, 12, 0, 1, false, true, false, false, 3},
      {"PlacedCylinder", 3, 3, 0, 1, false, true, false, false, 3},
      {"SheetWithHole", 1, 8, 0, 1, true, true, false, false, 3},
      {"Cone", 2, 2, 0, 1, false, true, false, false, 3},
      {"TriangleWire", 0, 0, 3, 0, false, false, true, false, 3},
      {"Acorn", 0, 0, 1, 0, false, false, true, true, 3},
      {"TwoLumps", 12, 24, 0, 2, false, true, false, false, 3},
      {"SharingAnEdge", 12, 23, 0, 1, false, true, false, false, 0},
      {"SharingAVertex", 12, 24, 0, 1, false, true, false, false, 1},
  };
  // Has to hold before the loop, which uses the list position as an index into the table.
  ASSERT_EQ(restored.iteration_count(), static_cast<int>(std::size(expected)));
  for (int i = 0; i < restored.count(); ++i) {
    const Expected& x = expected[i];
    // Adds the body's name to any failure in this pass, since the checks themselves show only
    // numbers.
    SCOPED_TRACE(x.name);
    // Checked before the cast below, which reinterprets the pointer without any test of its own.
    ASSERT_TRUE(is_BODY(restored[i]));
    Tv_BodyTag* body = tag<Tv_BodyTag>(restored[i]);
    EXPECT_EQ(body->getNumberOfFaces(), x.faces);
    EXPECT_EQ(body->getNumberOfEdges(), x.edges);
    EXPECT_EQ(body->getNumberOfWireEdges(), x.wireEdges);
    EXPECT_EQ(body->getNumberOfLumps(), x.lumps);
    EXPECT_EQ(body->isTrimBody(), x.trim);
    EXPECT_EQ(body->isSolidBody(), x.solid);
    EXPECT_EQ(body->isWireBody(), x.wire);
    EXPECT_EQ(body->isVertexBody(), x.vertex);
    EXPECT_EQ(static_cast<int>(body->isNonManifold()), x.manifold);
  }
  // The cylinder keeps its placement as a body transformation.
  EXPECT_NE(static_cast<BODY*>(restored[1])->transform(), nullptr);
  api_del_entity_list(restored);
}

}  // namespace
