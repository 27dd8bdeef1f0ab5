// What the catalogues' pairs connect when an entity is first asked for: senses, loop rings,
// face loops, edge vertices and partner rings, vertex points in target units.
#include <vector>

#include <gtest/gtest.h>

#include "support/kernel/BodyFixtures.h"
#include "veltorv/APOINT.h"
#include "veltorv/BODY.h"
#include "veltorv/COEDGE.h"
#include "veltorv/EDGE.h"
#include "veltorv/FACE.h"
#include "veltorv/LOOP.h"
#include "veltorv/VERTEX.h"
#include "veltorv/entity_registry.h"
#include "xtorv2k/representation/brep_import_kit.h"

namespace xtorv2k::test {
namespace {

using xtorv::test::SourceKind;
using xtorv::test::SourceModel;

// The kernel entities a creator makes outside any body are the test's to delete.
class EntityPair : public ImportTest {};

// Making is lazy and cached by identifier: two GetFace calls with one identifier raise the live
// face count by one, and FindFace on a face not yet asked for returns null instead of making it.
TEST_F(EntityPair, SameIdentifierGivesOneEntityMadeOnce) {
  BODY* block = own(xtorv::test::makeUnitBlock());
  CreatorRig rig = makeCreatorRig(recordedModelOf({block}));
  // The block's own faces are live as well, so the later count is compared with this reading, not
  // with one.
  const int facesBefore = live_entity_count("face");
  FACE* first = rig.creator->GetFace(rig.id(SourceKind::Face, 0));
  FACE* second = rig.creator->GetFace(rig.id(SourceKind::Face, 0));
  EXPECT_NE(first, nullptr);
  EXPECT_EQ(first, second);
  EXPECT_EQ(live_entity_count("face"), facesBefore + 1);
  EXPECT_EQ(rig.creator->FindFace(rig.id(SourceKind::Face, 1)), nullptr);
  own(first);
}

TEST_F(EntityPair, LoopStopsAtACoedgeThatAnotherLoopHolds) {
  BODY* block = own(xtorv::test::makeUnitBlock());
  SourceModel model = recordedModelOf({block});
  // The first face's loop borrows, as its third coedge, the second face's first coedge.
  const int borrowed = model.loops[1].coedges[0];
  // The first loop now meets a coedge of the second loop after two of its own. It has to close
  // over those two, which is why next() taken twice from the start comes back to the start.
  model.loops[0].coedges[2] = borrowed;
  CreatorRig rig = makeCreatorRig(model);
  // Asked for first, so that its loop already holds the borrowed coedge when the other face's loop
  // is built. In the opposite order the first loop would reach the coedge while it was still free.
  FACE* other = rig.creator->GetFace(rig.id(SourceKind::Face, model.loops[1].face));
  FACE* face = rig.creator->GetFace(rig.id(SourceKind::Face, model.loops[0].face));
  ASSERT_NE(face->loop(), nullptr);
  const COEDGE* start = face->loop()->start();
  EXPECT_EQ(start->next()->next(), start);
  EXPECT_EQ(start->previous(), start->next());
  EXPECT_EQ(rig.creator->GetCoedge(rig.id(SourceKind::Coedge, borrowed), false)->loop(), other->loop());
  own(face);
  own(other);
}

TEST_F(EntityPair, EdgeAskedBeforeItsCoedgesGetsVerticesOnly) {
  BODY* block = own(xtorv::test::makeUnitBlock());
  const SourceModel model = recordedModelOf({block});
  CreatorRig rig = makeCreatorRig(model);
  // No face has been asked for, so no loop has brought in coedges: the edge has both its vertices,
  // but coedge() is still null.
  EDGE* edge = rig.creator->GetEdge(rig.id(SourceKind::Edge, 0), true);
  ASSERT_NE(edge, nullptr);
  EXPECT_NE(edge->start(), nullptr);
  EXPECT_NE(edge->end(), nullptr);
  EXPECT_EQ(edge->coedge(), nullptr);
  EXPECT_EQ(edge->start(), rig.creator->GetVertex(rig.id(SourceKind::Vertex, model.edges[0].start)));
  own(edge);
}

TEST_F(EntityPair, EdgeRingsItsCoedgesInTheSourcesOrder) {
  BODY* pair = own(xtorv::test::makeBlocksSharingEdge());
  const SourceModel model = recordedModelOf({pair});
  int shared = -1;
  // Each of the two blocks brings two faces to the shared edge, hence four coedges where an edge
  // of a lone block has two. If no edge qualifies, shared stays -1 and the assertion below stops
  // the test.
  for (int e = 0; e < static_cast<int>(model.edges.size()); ++e) {
    if (model.edges[static_cast<std::size_t>(e)].coedges.size() == 4) shared = e;
  }
  ASSERT_GE(shared, 0);
  CreatorRig rig = makeCreatorRig(model);
  // Making the faces first brings in their loops and coedges, so the edge has its complete ring
  // when it is read below.
  for (int f = 0; f < static_cast<int>(model.faces.size()); ++f) own(rig.creator->GetFace(rig.id(SourceKind::Face, f)));
  EDGE* edge = rig.creator->GetEdge(rig.id(SourceKind::Edge, shared), true);
  std::vector<COEDGE*> ring;
  for (int c : model.edges[static_cast<std::size_t>(shared)].coedges) {
    ring.push_back(rig.creator->GetCoedge(rig.id(SourceKind::Coedge, c), false));
  }
  EXPECT_EQ(edge->coedge(), ring[0]);
  for (std::size_t i = 0; i < ring.size(); ++i) {
    // The index wraps, so the ring must be closed: with four coedges, the partner of ring[3] is
    // ring[0].
    EXPECT_EQ(ring[i]->partner(), ring[(i + 1) % ring.size()]);
    EXPECT_EQ(ring[i]->edge(), edge);
  }
}

TEST_F(EntityPair, CoedgeTakesTheSourceSense) {
  BODY* block = own(xtorv::test::makeUnitBlock());
  const SourceModel model = recordedModelOf({block});
  CreatorRig rig = makeCreatorRig(model);
  for (int c = 0; c < static_cast<int>(model.coedges.size()); ++c) {
    COEDGE* coedge = rig.creator->GetCoedge(rig.id(SourceKind::Coedge, c), true);
    // The kernel sense is reduced to a bool to compare it with the recorded flag. A coedge
    // recorded without a flag makes value() throw, so missing data cannot pass as reversed.
    EXPECT_EQ(coedge->sense() == FORWARD, model.coedges[static_cast<std::size_t>(c)].forward.value());
    own(coedge);
  }
}

TEST_F(EntityPair, VertexPointIsInTargetUnitsAndNeedsAGeometryExporter) {
  BODY* block = own(xtorv::test::makeUnitBlock());
  const SourceModel model = recordedModelOf({block});
  int corner = -1;
  for (int v = 0; v < static_cast<int>(model.vertices.size()); ++v) {
    // A vertex refers to its point by index, and the position is optional, so has_value() is
    // tested before the coordinates are read.
    const auto& at = model.points[static_cast<std::size_t>(model.vertices[static_cast<std::size_t>(v)].point)].position;
    if (at.has_value() && (*at)[0] == 1.0 && (*at)[1] == 1.0 && (*at)[2] == 1.0) corner = v;
  }
  ASSERT_GE(corner, 0);
  {
    // Millimetres into metres.
    CreatorRig rig = makeCreatorRig(model, QIROUnitMillimetre, QIROUnitMetre);
    VERTEX* vertex = own(rig.creator->GetVertex(rig.id(SourceKind::Vertex, corner)));
    ASSERT_NE(vertex->geometry(), nullptr);
    // The corner at 1 mm on each axis becomes 0.001 m; an unconverted position would read 1.0
    // here.
    EXPECT_NEAR(vertex->position().x(), 0.001, 1e-15);
    EXPECT_NEAR(vertex->position().z(), 0.001, 1e-15);
  }
  CreatorRig rig = makeCreatorRig(model);
  // Without the geometry exporter the vertex is still made, but carries no point. An empty
  // identifier, asked for last, gives no vertex at all.
  rig.source->setUnanswered("GetGeometryExporter");
  VERTEX* vertex = own(rig.creator->GetVertex(rig.id(SourceKind::Vertex, corner)));
  EXPECT_EQ(vertex->geometry(), nullptr);
  EXPECT_EQ(rig.creator->GetVertex(QIROIdentifier()), nullptr);
}

TEST_F(EntityPair, FaceTakesItsLoopsInOrderAndAFaceWithoutLoopsStaysBare) {
  BODY* sheet = own(xtorv::test::makeSheetWithHole());
  BODY* sphere = own(xtorv::test::makeSphere());
  const SourceModel model = recordedModelOf({sheet, sphere});
  CreatorRig rig = makeCreatorRig(model);
  for (int f = 0; f < static_cast<int>(model.faces.size()); ++f) {
    const auto& source = model.faces[static_cast<std::size_t>(f)];
    FACE* face = own(rig.creator->GetFace(rig.id(SourceKind::Face, f)));
    std::vector<LOOP*> loops;
    for (LOOP* l = face->loop(); l != nullptr; l = l->next()) {
      EXPECT_EQ(l->face(), face);
      loops.push_back(l);
    }
    // Fatal on a mismatch, because the loop below indexes source.loops by the kernel's count. A
    // face without loops passes with both sizes zero.
    ASSERT_EQ(loops.size(), source.loops.size());
    for (std::size_t i = 0; i < loops.size(); ++i) {
      EXPECT_EQ(loops[i], rig.creator->GetLoop(rig.id(SourceKind::Loop, source.loops[i])));
    }
  }
}

}  // namespace
}  // namespace xtorv2k::test
