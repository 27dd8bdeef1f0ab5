// The vertex tag: its point and move, the coedges, edges and faces around it, the trimming of its
// edge references to one per fan, and making it tolerant with the announcement of the new vertex.
#include <cmath>
#include <functional>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "qirobase/QIROAffine3D.h"
#include "qirobase/QIROMorph3D.h"
#include "qiroovrel/QIROEndTranslateEntityEvent.h"
#include "support/events/EventRecorder.h"
#include "support/kernel/BodyChecker.h"
#include "support/kernel/BodyFixtures.h"
#include "support/kernel/TopologyBuilder.h"
#include "tplgy/tv_coedgetag.h"
#include "tplgy/tv_edgetag.h"
#include "tplgy/tv_facetag.h"
#include "tplgy/tv_vertextag.h"
#include "veltorv/APOINT.h"
#include "veltorv/BODY.h"
#include "veltorv/COEDGE.h"
#include "veltorv/EDGE.h"
#include "veltorv/ENTITY_LIST.h"
#include "veltorv/FACE.h"
#include "veltorv/PLANE.h"
#include "veltorv/SURFACE.h"
#include "veltorv/TVERTEX.h"
#include "veltorv/VELtolerance.h"
#include "veltorv/VERTEX.h"
#include "veltorv/api_entity.h"
#include "veltorv/api_test_hooks.h"
#include "veltorv/api_topology.h"
#include "veltorv/entity_registry.h"
#include "veltorv/error_system.h"
#include "veltorv/plane.h"
#include "xkern2k/QIROBRepExporter.h"
#include "xtorv2k/tplgy/tplgy_test_kit.h"

namespace {

using namespace xtorv2k::test;
using xtorv::test::EventRecorder;
using xtorv::test::TopologyBuilder;

std::vector<ENTITY*> listed(outcome (*lister)(ENTITY*, ENTITY_LIST&), ENTITY* e) {
  ENTITY_LIST list;
  EXPECT_TRUE(lister(e, list).ok());
  return entries(list);
}

VERTEX* vertexAt(BODY* body, double x, double y, double z) {
  for (ENTITY* e : listed(api_get_vertices, body)) {
    VERTEX* v = static_cast<VERTEX*>(e);
    if (same_point(v->position(), VELposition(x, y, z))) return v;
  }
  return nullptr;
}

Tv_VertexTag* vtag(VERTEX* v) { return tag<Tv_VertexTag>(v); }

std::vector<EDGE*> references(const VERTEX* v) {
  std::vector<EDGE*> out;
  for (int i = 0; v->edge(i) != nullptr; ++i) out.push_back(v->edge(i));
  return out;
}

template <class Tag>
std::set<ENTITY*> asSet(const QIRODynamicArray<Tag*>& tags) {
  std::set<ENTITY*> out;
  for (Tag* t : tags) out.insert(entity<ENTITY>(t));
  return out;
}

std::set<ENTITY*> asSet(const std::vector<ENTITY*>& v) { return std::set<ENTITY*>(v.begin(), v.end()); }

// The slots of a hash list in slot order.
std::vector<Tv_CoedgeTag*> members(const QIROHashList<Tv_CoedgeTag*>& set) {
  std::vector<Tv_CoedgeTag*> out;
  for (int slot = 0; slot < set.capacity(); ++slot) {
    if (set.isUsed(slot)) out.push_back(set.keyAt(slot));
  }
  return out;
}

// The coedges that start or end at v, found from the body's coedges by their own ends.
std::set<ENTITY*> coedgesAt(BODY* body, const VERTEX* v) {
  std::set<ENTITY*> out;
  for (ENTITY* e : listed(api_get_coedges, body)) {
    COEDGE* c = static_cast<COEDGE*>(e);
    if (c->start() == v || c->end() == v) out.insert(c);
  }
  return out;
}

// The unit block's faces that lie in the plane z = 0.
FACE* floorOf(BODY* block) {
  for (ENTITY* e : listed(api_get_faces, block)) {
    bool low = true;
    for (ENTITY* v : listed(api_get_vertices, e)) low = low && static_cast<VERTEX*>(v)->position().z() == 0.0;
    if (low) return static_cast<FACE*>(e);
  }
  return nullptr;
}

// Moves the floor's plane up by lift, keeping its parameterisation, so that the floor's
// parameter curves stay on their edges within VELresfit while its corners are off the plane.
void liftFloor(BODY* block, double lift) {
  FACE* floor = floorOf(block);
  plane lifted = static_cast<const plane&>(floor->geometry()->equation());
  const VELposition root = lifted.root_point();
  lifted.set_root_point(VELposition(root.x(), root.y(), root.z() + lift));
  floor->set_geometry(new PLANE(lifted));
}

class Tv_VertexTagTest : public CachesEmpty {
protected:
  void SetUp() override {
    CachesEmpty::SetUp();
    test_hook_clear_failures();
    liveBefore_ = live_entity_count();
  }
  void TearDown() override {
    test_hook_clear_failures();
    for (ENTITY* e : owned_) api_del_entity(e);
    EXPECT_EQ(live_entity_count(), liveBefore_) << "entities leaked";
    CachesEmpty::TearDown();
  }
  template <class T>
  T* keep(T* e) {
    owned_.push_back(e);
    return e;
  }
  std::vector<ENTITY*> owned_;
  int liveBefore_ = 0;
};

// ---------------------------------------------------------------------------------------------
// Point and move.

TEST_F(Tv_VertexTagTest, PointIsTheVertexPositionOrTheOrigin) {
  BODY* acorn = keep(xtorv::test::makeAcorn());
  VERTEX* bare = keep(new VERTEX());
  struct Case {
    const char* name;
    Tv_VertexTag* vertex;
    QIROPoint3D expected;
  };
  const Case cases[] = {{"Acorn", vtag(vertexAt(acorn, 1, 2, 3)), QIROPoint3D(1, 2, 3)},
                        {"WithoutPoint", vtag(bare), QIROPoint3D()}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.vertex->getPoint(), c.expected);
  }
}

TEST_F(Tv_VertexTagTest, ApplyMovesThePointAndLeavesAPointlessVertexAlone) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // p' = 2 (R p) + t with R the quarter turn about z: (1, 2, 3) -> 2 (-2, 1, 3) + (10, 0, -1).
  const QIROMorph3D turn(QIROAffine3D(0, -1, 0, 1, 0, 0, 0, 0, 1), QIROPoint3D(10, 0, -1), 2.0);
  const QIROMorph3D broken(QIROAffine3D(), QIROPoint3D(nan, 0, 0), 1.0);
  struct Case {
    const char* name;
    const QIROMorph3D* morph;
    QIROPoint3D expected;
  };
  const Case cases[] = {{"ScaledTurnAndShift", &turn, QIROPoint3D(6, 2, 5)},
                        {"IdentityKeepsThePoint", nullptr, QIROPoint3D(1, 2, 3)},
                        {"NotANumberKeepsThePoint", &broken, QIROPoint3D(1, 2, 3)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BODY* acorn = keep(xtorv::test::makeAcorn());
    VERTEX* v = vertexAt(acorn, 1, 2, 3);
    vtag(v)->apply(c.morph != nullptr ? *c.morph : QIROMorph3D());
    const VELposition p = v->position();
    EXPECT_NEAR(p.x(), c.expected[0], 1e-12);
    EXPECT_NEAR(p.y(), c.expected[1], 1e-12);
    EXPECT_NEAR(p.z(), c.expected[2], 1e-12);
  }
  VERTEX* bare = keep(new VERTEX());
  vtag(bare)->apply(turn);
  EXPECT_EQ(bare->geometry(), nullptr);
}

// ---------------------------------------------------------------------------------------------
// Coedges, edges and faces around the vertex.

TEST_F(Tv_VertexTagTest, CoedgeGroupHoldsTheFanAndItsStartEvenOffTheVertex) {
  BODY* block = keep(xtorv::test::makeUnitBlock());
  BODY* band = keep(xtorv::test::makeCylinderBand());
  BODY* acorn = keep(xtorv::test::makeAcorn());
  VERTEX* corner = vertexAt(block, 0, 0, 0);
  // A coedge of the top face between (1, 1, 1) and a neighbour: none of its neighbours touch the
  // corner (0, 0, 0).
  COEDGE* far = nullptr;
  for (ENTITY* e : listed(api_get_coedges, block)) {
    COEDGE* c = static_cast<COEDGE*>(e);
    if (c->start() == vertexAt(block, 1, 1, 1)) far = c;
  }
  ASSERT_NE(far, nullptr);
  // The band's top vertex carries the closed top circle, whose coedge starts and ends there.
  VERTEX* top = nullptr;
  COEDGE* circle = nullptr;
  for (ENTITY* e : listed(api_get_edges, band)) {
    EDGE* edge = static_cast<EDGE*>(e);
    if (edge->closed() && edge->start()->position().z() > 1.0) {
      top = edge->start();
      circle = edge->coedge();
    }
  }
  ASSERT_NE(circle, nullptr);
  VERTEX* dot = vertexAt(acorn, 1, 2, 3);

  struct Case {
    const char* name;
    VERTEX* vertex;
    COEDGE* start;
    std::set<ENTITY*> expected;
  };
  std::set<ENTITY*> farOnly = {far};
  const Case cases[] = {
      {"BlockCornerFromOneOfItsCoedges", corner, static_cast<COEDGE*>(*coedgesAt(block, corner).begin()), coedgesAt(block, corner)},
      {"StartThatDoesNotTouchTheVertex", corner, far, farOnly},
      {"ClosedCircleAndTheSeamAtTheBandTop", top, circle, coedgesAt(band, top)},
      {"AcornCoedgeIsItsOwnNeighbour", dot, dot->edge(0)->coedge(), coedgesAt(acorn, dot)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QIROHashList<Tv_CoedgeTag*> group;
    vtag(c.vertex)->fetchCoedgeGroup(tag<Tv_CoedgeTag>(c.start), group);
    const std::vector<Tv_CoedgeTag*> found = members(group);
    std::set<ENTITY*> got;
    for (Tv_CoedgeTag* t : found) got.insert(entity<ENTITY>(t));
    EXPECT_EQ(got, c.expected);
    EXPECT_EQ(group.count(), static_cast<int>(c.expected.size()));
  }
  // The circle's coedge and the two uses of the seam.
  EXPECT_EQ(coedgesAt(band, top).size(), 3u);
  EXPECT_EQ(coedgesAt(block, corner).size(), 6u);
}

TEST_F(Tv_VertexTagTest, EdgesAndFacesComeFromTheCoedgesAtTheVertex) {
  BODY* block = keep(xtorv::test::makeUnitBlock());
  // Two blocks that touch only at (1, 1, 1): two fans at one vertex.
  BODY* touching = keep(makeBlocks({{0, 0, 0, 1, 1, 1}, {1, 1, 1, 2, 2, 2}}));
  BODY* sharing = keep(xtorv::test::makeBlocksSharingEdge());
  BODY* line = keep(xtorv::test::makeLineWire());
  VERTEX* lonely = keep(new VERTEX(new APOINT(5, 5, 5)));
  // A vertex whose only reference is an edge without coedge.
  VERTEX* freeStart = TopologyBuilder::vertex(VELposition(7, 0, 0));
  EDGE* freeEdge = keep(TopologyBuilder::line(freeStart, TopologyBuilder::vertex(VELposition(8, 0, 0))));
  // The block corner also refers to that free edge: it adds nothing.
  VERTEX* mixed = vertexAt(block, 1, 0, 0);
  mixed->add_edge(freeEdge);

  struct Case {
    const char* name;
    VERTEX* vertex;
    int edges;
    int faces;
  };
  const Case cases[] = {{"BlockCorner", vertexAt(block, 0, 0, 0), 3, 3},
                        {"CornerWithAFreeEdgeReference", mixed, 3, 3},
                        {"TwoFansTouching", vertexAt(touching, 1, 1, 1), 6, 6},
                        {"EndOfTheSharedEdge", vertexAt(sharing, 1, 1, 0), 5, 6},
                        {"WireEnd", vertexAt(line, 0, 0, 0), 1, 0},
                        {"NoReferences", lonely, 0, 0},
                        {"OnlyAnEdgeWithoutCoedge", freeStart, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NE(c.vertex, nullptr);
    Tv_VertexTag* v = vtag(c.vertex);
    const QIRODynamicArray<Tv_EdgeTag*> edges = v->getEdges();
    EXPECT_EQ(edges.size(), c.edges);
    EXPECT_EQ(v->getNumberOfEdges(), c.edges);
    EXPECT_EQ(static_cast<int>(asSet(edges).size()), c.edges) << "an edge listed twice";
    EXPECT_EQ(v->getFaces().size(), c.faces);
    EXPECT_EQ(static_cast<int>(asSet(v->getFaces()).size()), c.faces);
    // Built afresh on every call, in the same order.
    const QIRODynamicArray<Tv_EdgeTag*> again = v->getEdges();
    ASSERT_EQ(again.size(), edges.size());
    for (int i = 0; i < edges.size(); ++i) {
      EXPECT_EQ(again[i], edges[i]);
      EXPECT_EQ(v->getEdgeAt(i), edges[i]);
    }
    EXPECT_EQ(v->getEdgeAt(-1), nullptr);
    EXPECT_EQ(v->getEdgeAt(c.edges), nullptr);
    EXPECT_EQ(asSet(edges).count(freeEdge), 0u);
    // Every edge found uses the vertex.
    for (Tv_EdgeTag* e : edges) {
      EDGE* k = entity<EDGE>(e);
      EXPECT_TRUE(k->start() == c.vertex || k->end() == c.vertex);
    }
  }
  mixed->delete_edge(freeEdge);
}

// ---------------------------------------------------------------------------------------------
// Trimming the edge references.

// Which of the touching blocks an edge belongs to: the first lies in [0, 1]^3.
int blockOf(const EDGE* e) {
  const VELposition a = e->start()->position();
  const VELposition b = e->end()->position();
  return a.x() + b.x() <= 2.0 && a.y() + b.y() <= 2.0 && a.z() + b.z() <= 2.0 ? 0 : 1;
}

TEST_F(Tv_VertexTagTest, MinimizeReferalsKeepsTheFirstReferenceOfEachFan) {
  BODY* block = keep(xtorv::test::makeUnitBlock());
  BODY* touching = keep(makeBlocks({{0, 0, 0, 1, 1, 1}, {1, 1, 1, 2, 2, 2}}));
  BODY* sharing = keep(xtorv::test::makeBlocksSharingEdge());
  VERTEX* lonely = keep(new VERTEX(new APOINT(5, 5, 5)));
  VERTEX* freeStart = TopologyBuilder::vertex(VELposition(7, 0, 0));
  EDGE* freeEdge = keep(TopologyBuilder::line(freeStart, TopologyBuilder::vertex(VELposition(8, 0, 0))));
  VERTEX* cornerWithFree = vertexAt(block, 1, 1, 1);
  cornerWithFree->add_edge(freeEdge);

  struct Case {
    const char* name;
    VERTEX* vertex;
    int referencesBefore;
    int referencesAfter;
  };
  const Case cases[] = {{"ClosedShellCorner", vertexAt(block, 0, 0, 0), 3, 1},
                        {"TwoFansKeepOneEach", vertexAt(touching, 1, 1, 1), 6, 2},
                        {"FacesJoinedThroughTheSharedEdgeAreOneFan", vertexAt(sharing, 1, 1, 0), 5, 1},
                        // The free edge reaches nothing, and nothing reaches it: it stays.
                        {"FreeEdgeIsAFanOfItsOwn", cornerWithFree, 4, 2},
                        {"NoReferences", lonely, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NE(c.vertex, nullptr);
    const std::vector<EDGE*> before = references(c.vertex);
    ASSERT_EQ(static_cast<int>(before.size()), c.referencesBefore);
    const std::set<ENTITY*> edgesBefore = asSet(vtag(c.vertex)->getEdges());
    const std::set<ENTITY*> kernelBefore = asSet(listed(api_get_edges, c.vertex));

    vtag(c.vertex)->minimizeReferals();

    const std::vector<EDGE*> after = references(c.vertex);
    EXPECT_EQ(static_cast<int>(after.size()), c.referencesAfter);
    if (!before.empty()) {
      EXPECT_EQ(after.front(), before.front());
    }
    // Nothing around the vertex became unreachable, for the tag or for the kernel.
    EXPECT_EQ(asSet(vtag(c.vertex)->getEdges()), edgesBefore);
    EXPECT_EQ(asSet(listed(api_get_edges, c.vertex)), kernelBefore);
    // Trimming again changes nothing.
    vtag(c.vertex)->minimizeReferals();
    EXPECT_EQ(references(c.vertex), after);
  }
  // One kept reference in each block.
  const std::vector<EDGE*> kept = references(vertexAt(touching, 1, 1, 1));
  ASSERT_EQ(kept.size(), 2u);
  EXPECT_NE(blockOf(kept[0]), blockOf(kept[1]));
  EXPECT_EQ(references(cornerWithFree).back(), freeEdge);
  cornerWithFree->delete_edge(freeEdge);
  for (BODY* b : {block, touching, sharing}) {
    EXPECT_TRUE(xtorv::test::checkBody(b).empty()) << xtorv::test::describe(xtorv::test::checkBody(b));
  }
}

// ---------------------------------------------------------------------------------------------
// Making the vertex tolerant.

struct Replacement {
  const void* oldVertex;
  const void* newVertex;
};

void expectAnnounced(const EventRecorder& recorder, const std::vector<Replacement>& expected) {
  const auto events = recorder.ofType<QIROEndTranslateEntityEvent>();
  ASSERT_EQ(events.size(), expected.size());
  for (std::size_t i = 0; i < events.size(); ++i) {
    const QIROEndTranslateEntityEvent& e = *events[i];
    EXPECT_EQ(e.GetResult(), VELIResult(0));
    EXPECT_EQ(e.GetSource().GetNativePointer(), expected[i].oldVertex);
    EXPECT_EQ(e.GetTarget().GetNativePointer(), expected[i].newVertex);
    ASSERT_EQ(e.GetTargets().size(), 1);
    const QIROIdentifier target = e.GetTarget();
    for (const QIROIdentifier* id : {&e.GetSource(), &target}) {
      EXPECT_EQ(id->GetType(), QIROBRepExporter::QIROBRepTypeVertex);
      EXPECT_EQ(id->GetRepresentation(), nullptr);
      EXPECT_EQ(id->Cast(), nullptr);
    }
    EXPECT_EQ(e.GetSource().GetTypeName(), QIROString("VERTEX"));
    EXPECT_EQ(e.GetTarget().GetTypeName(), QIROString("TVERTEX"));
  }
}

TEST_F(Tv_VertexTagTest, SetToleranceOnAToleratedOrSoundVertex) {
  for (bool useNew : {false, true}) {
    SCOPED_TRACE(useNew ? "new" : "old");
    BODY* block = keep(xtorv::test::makeUnitBlock());
    TVERTEX* tolerant = keep(new TVERTEX(new APOINT(0, 0, 0), 1e-3));
    VERTEX* sound = vertexAt(block, 0, 0, 0);
    EventRecorder recorder;

    // Already tolerant: true at once, without any kernel call.
    const long blocks = test_hook_api_block_count();
    EXPECT_TRUE(vtag(tolerant)->setTolerance(useNew));
    EXPECT_EQ(test_hook_api_block_count(), blocks);
    EXPECT_EQ(tolerant->get_tolerance(), 1e-3);

    // Every face passes within VELresabs: false, and the vertex stays.
    EXPECT_FALSE(vtag(sound)->setTolerance(useNew));
    EXPECT_NE(live_entity(sound), nullptr);
    EXPECT_FALSE(is_TVERTEX(sound));
    EXPECT_EQ(vertexAt(block, 0, 0, 0), sound);
    EXPECT_EQ(recorder.size(), 0u);
  }
}

TEST_F(Tv_VertexTagTest, SetToleranceReplacesAVertexAFaceMissesAndAnnouncesIt) {
  const double lift = 3e-4;
  struct Case {
    const char* name;
    bool useNew;
    const char* failing;  // an API function made to fail, or null
    bool expected;
    bool replaced;
  };
  const Case cases[] = {
      {"Old", false, nullptr, true, true},
      {"New", true, nullptr, true, true},
      {"OldWhenTheKernelCannotReplace", false, "api_replace_vertex_with_tvertex", false, false},
      // The check fails, so the face test decides on the vertex as it is.
      {"NewWhenTheCheckFails", true, "api_check_vertex_errors", true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BODY* block = keep(xtorv::test::makeUnitBlock());
    // The floor is lifted to z = lift: the corner (0, 0, 0) is off that face's surface.
    liftFloor(block, lift);
    VERTEX* corner = vertexAt(block, 0, 0, 0);
    const std::vector<EDGE*> edges = references(corner);
    test_hook_clear_failures();
    if (c.failing != nullptr) test_hook_fail_api_function(c.failing, veltorv::error_number(veltorv::ApiError::Failed));
    EventRecorder recorder;

    EXPECT_EQ(vtag(corner)->setTolerance(c.useNew), c.expected);
    test_hook_clear_failures();

    VERTEX* now = vertexAt(block, 0, 0, 0);
    ASSERT_NE(now, nullptr);
    if (!c.replaced) {
      EXPECT_EQ(now, corner);
      EXPECT_FALSE(is_TVERTEX(now));
      EXPECT_EQ(recorder.size(), 0u);
      continue;
    }
    EXPECT_EQ(live_entity(corner), nullptr);
    ASSERT_TRUE(is_TVERTEX(now));
    EXPECT_GE(now->get_tolerance(), lift - 1e-12);
    EXPECT_EQ(references(now), edges);
    expectAnnounced(recorder, {{corner, now}});
    // The tolerant vertex covers the lifted floor, so the body is sound for the checker.
    EXPECT_TRUE(xtorv::test::checkBody(block).empty()) << xtorv::test::describe(xtorv::test::checkBody(block));
  }
}

// The floor is lifted just below and just above the kernel's resolution: only a face that misses
// the vertex by more than VELresabs makes it tolerant.
TEST_F(Tv_VertexTagTest, SetToleranceActsOnlyOnAGapAboveTheResolution) {
  for (const bool useNew : {false, true}) {
    for (const double factor : {0.9, 1.1}) {
      SCOPED_TRACE(std::string(useNew ? "new" : "old") + (factor < 1.0 ? ", just below" : ", just above"));
      BODY* block = keep(xtorv::test::makeUnitBlock());
      liftFloor(block, factor * VELresabs);
      VERTEX* corner = vertexAt(block, 0, 0, 0);
      const bool above = factor > 1.0;
      EXPECT_EQ(vtag(corner)->setTolerance(useNew), above);
      EXPECT_EQ(is_TVERTEX(vertexAt(block, 0, 0, 0)), above);
      EXPECT_EQ(live_entity(corner) == nullptr, above);
    }
  }
}

}  // namespace
