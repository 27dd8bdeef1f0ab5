// The body processor: which entities are of body type, single-vertex wires, and loose faces,
// wires, edges, vertices and points wrapped into bodies of their own.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/kernel/BodyChecker.h"
#include "support/kernel/BodyFixtures.h"
#include "support/kernel/EntityOwner.h"
#include "support/kernel/TopologyBuilder.h"
#include "util/tv_bodyprocessor.h"
#include "xtorv2k/util/tv_bodyprocessor_test_kit.h"
#include "veltorv/APOINT.h"
#include "veltorv/ATTRIB_GEN_INTEGER.h"
#include "veltorv/BODY.h"
#include "veltorv/COEDGE.h"
#include "veltorv/EDGE.h"
#include "veltorv/ENTITY_LIST.h"
#include "veltorv/FACE.h"
#include "veltorv/LUMP.h"
#include "veltorv/PLANE.h"
#include "veltorv/SHELL.h"
#include "veltorv/TEDGE.h"
#include "veltorv/TVERTEX.h"
#include "veltorv/VELGROUP.h"
#include "veltorv/VERTEX.h"
#include "veltorv/WCS.h"
#include "veltorv/WIRE.h"
#include "veltorv/api_entity.h"
#include "veltorv/api_test_hooks.h"
#include "veltorv/api_topology.h"
#include "veltorv/entity_registry.h"
#include "veltorv/error_system.h"

namespace {

using xtorv::test::TopologyBuilder;

// Feeds single entities and mixed lists to Tv_BodyProcessor and checks which count as body types,
// which get wrapped and which bodies are acorns. Returned tags are cast back to BODY pointers, and
// the results are judged by topology counts, the body checker and pointer identity. Bodies and
// stray entities go to own(), and the fixture deletes them after each test. The failure test arms
// a kernel hook, checks that nothing changed, clears the hook and wraps the same entity again.
std::vector<ENTITY*> listed(ENTITY* e, outcome (*lister)(ENTITY*, ENTITY_LIST&)) {
  ENTITY_LIST list;
  lister(e, list);
  std::vector<ENTITY*> out;
  for (ENTITY* x = (list.init(), list.next()); x != nullptr; x = list.next()) out.push_back(x);
  return out;
}

using xtorv2k::test::looseLine;
using xtorv2k::test::looseSquare;
using xtorv2k::test::looseWire;

class BodyProcessor : public ::testing::Test, protected xtorv::test::EntityOwner {
protected:
  void TearDown() override {
    // Cleared first, so that no armed failure reaches the deletions or the next test.
    test_hook_clear_failures();
    // Newest first: a body made around an older loose entity takes it along.
    deleteOwned();
  }
};

// The exact type decides, not the base class: a vertex qualifies while a tolerant vertex, which
// derives from it, does not. Lumps, shells and coedges are parts of a body but do not qualify
// either, and null and deleted entities answer false.
TEST_F(BodyProcessor, EntityOfBodyTypeIsOneOfSixMostDerivedTypes) {
  BODY* block = own(xtorv::test::makeUnitBlock());
  ENTITY_LIST coedges;
  api_get_coedges(block, coedges);
  VERTEX* v = TopologyBuilder::vertex(VELposition(0, 0, 0));
  own(v);
  BODY* gone = new BODY();
  struct Case {
    const char* what;
    const ENTITY* entity;
    bool bodyType;
  };
  const Case cases[] = {
      {"body", block, true},
      {"face", listed(block, api_get_faces)[0], true},
      {"edge", listed(block, api_get_edges)[0], true},
      {"vertex", listed(block, api_get_vertices)[0], true},
      {"wire", own(looseWire()), true},
      {"point", own(new APOINT(1, 2, 3)), true},
      {"lump", block->lump(), false},
      {"shell", block->lump()->shell(), false},
      {"coedge", coedges[0], false},
      {"tolerant edge", own(new TEDGE(v, v, nullptr)), false},
      {"tolerant vertex", own(new TVERTEX(new APOINT(0, 0, 0), 1e-3)), false},
      {"group", own(new VELGROUP()), false},
      {"coordinate system", own(new WCS()), false},
      {"attribute", new ATTRIB_GEN_INTEGER(block, "X", 1), false},
      {"null", nullptr, false},
      {"deleted", gone, false},
  };
  api_del_entity(gone);  // after every other allocation, so that its address stays unused
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Tv_BodyProcessor::IsEntityOfBodyType(c.entity), c.bodyType);
  }
}

TEST_F(BodyProcessor, EachLooseEntityBecomesASoundBodyOfItsOwn) {
  struct Case {
    const char* what;
    // A factory and not an entity, so each loose entity comes into being only when its row runs.
    std::function<ENTITY*()> make;
    bool sheet;  // faces with parameter curves
    // Expected in the finished body. A loose point, for example, ends up with 1 edge and 1 vertex,
    // although it had neither before.
    size_t faces, edges, vertices;
    bool acorn;
    // Finds the place in the new body where the original pointer should sit. For a point that is
    // the geometry of the body's vertex, one level deeper than for the others.
    std::function<ENTITY*(BODY*)> holding;  // where the loose entity itself must be found
  };
  const Case cases[] = {
      {"face", [] { return looseSquare(); }, true, 1, 4, 4, false, [](BODY* b) { return listed(b, api_get_faces)[0]; }},
      {"wire", [] { return looseWire(); }, false, 0, 1, 2, false, [](BODY* b) { return listed(b, api_get_wires)[0]; }},
      {"edge", [] { return looseLine(); }, false, 0, 1, 2, false, [](BODY* b) { return listed(b, api_get_edges)[0]; }},
      {"vertex", [] { return TopologyBuilder::vertex(VELposition(4, 5, 6)); }, false, 0, 1, 1, true,
       [](BODY* b) { return listed(b, api_get_vertices)[0]; }},
      {"point", [] { return new APOINT(7, 8, 9); }, false, 0, 1, 1, true,
       [](BODY* b) -> ENTITY* { return static_cast<VERTEX*>(listed(b, api_get_vertices)[0])->geometry(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ENTITY* loose = c.make();
    ENTITY_LIST one;
    one.add(loose);
    const QIRODynamicArray<Tv_BodyTag*> bodies = Tv_BodyProcessor::getBodiesFromEntity(one);
    ASSERT_EQ(bodies.size(), 1);
    // The tag is the body's own address under another type, so the cast gives the BODY back.
    // Owning the body is enough, because the loose entity is now part of it.
    BODY* body = own(reinterpret_cast<BODY*>(bodies[0]));
    ASSERT_TRUE(is_BODY(body));
    xtorv::test::CheckOptions options;
    // Only the face row asks for parameter curves; the wire and acorn bodies have no faces to
    // carry them.
    options.requirePcurves = c.sheet;
    EXPECT_EQ(xtorv::test::describe(xtorv::test::checkBody(body, options)), "");
    const std::vector<ENTITY*> faces = listed(body, api_get_faces);
    const std::vector<ENTITY*> edges = listed(body, api_get_edges);
    const std::vector<ENTITY*> vertices = listed(body, api_get_vertices);
    EXPECT_EQ(faces.size(), c.faces);
    EXPECT_EQ(edges.size(), c.edges);
    EXPECT_EQ(vertices.size(), c.vertices);
    EXPECT_EQ(Tv_BodyProcessor::IsAcornBody(body), c.acorn);
    EXPECT_EQ(c.holding(body), loose) << "the loose entity itself, not a copy";
    // An acorn stands for a bare point: its one edge starts and ends at the same vertex and has no
    // curve, so there is no parameter range to store.
    if (c.acorn) {
      const EDGE* edge = static_cast<const EDGE*>(edges[0]);
      EXPECT_EQ(edge->start(), edge->end());
      EXPECT_EQ(edge->geometry(), nullptr);
      EXPECT_EQ(edge->sense(), FORWARD);
      EXPECT_FALSE(edge->has_stored_range());
    }
  }
}

// Eight entities go in and three bodies come out, from positions 2, 4 and 8: the block, the sheet
// made around the face and the wire. Skipped entities leave no gaps or nulls in the result.
TEST_F(BodyProcessor, ListGivesBodiesInOrderAndNothingForOtherEntities) {
  EXPECT_EQ(Tv_BodyProcessor::getBodiesFromEntity(ENTITY_LIST()).size(), 0);
  BODY* block = own(xtorv::test::makeUnitBlock());
  BODY* wire = own(xtorv::test::makeLineWire());
  VERTEX* shared = own(TopologyBuilder::vertex(VELposition(0, 0, 0)));
  TEDGE* tolerantEdge = own(new TEDGE(shared, shared, nullptr));
  TVERTEX* tolerantVertex = own(new TVERTEX(new APOINT(0, 0, 0), 1e-3));
  // Not owned here, because the sheet body built around it is owned further down and takes the
  // face along.
  FACE* face = looseSquare();
  ENTITY_LIST list;
  for (ENTITY* e : std::vector<ENTITY*>{own(new WCS()), block, own(new VELGROUP()), face, tolerantEdge,
                                        new ATTRIB_GEN_INTEGER(block, "X", 1), tolerantVertex, wire}) {
    list.add(e);
  }
  const QIRODynamicArray<Tv_BodyTag*> bodies = Tv_BodyProcessor::getBodiesFromEntity(list);
  ASSERT_EQ(bodies.size(), 3);
  EXPECT_EQ(reinterpret_cast<BODY*>(bodies[0]), block) << "a body is itself";
  BODY* sheet = own(reinterpret_cast<BODY*>(bodies[1]));
  EXPECT_EQ(listed(sheet, api_get_faces), std::vector<ENTITY*>{face});
  EXPECT_EQ(reinterpret_cast<BODY*>(bodies[2]), wire);
  // Had the edge been wrapped into a wire, it would have a coedge by now.
  EXPECT_EQ(tolerantEdge->coedge(), nullptr) << "a tolerant edge is left alone";
  EXPECT_EQ(tolerantVertex->count_edges(), 0) << "a tolerant vertex is left alone";
}

// A face, an edge, a vertex and a wire that already belong to a body give no result, and their
// bodies must stay whole. Wrapping one would pull it out of its owner or hang new topology on it.
TEST_F(BodyProcessor, EntitiesOfABodyAreNotTakenOutOfIt) {
  BODY* block = own(xtorv::test::makeUnitBlock());
  BODY* lineWire = own(xtorv::test::makeLineWire());
  // Counted after both bodies exist, so one added acorn edge would show as a difference of 1.
  const int edgesBefore = live_entity_count("edge");
  ENTITY_LIST list;
  list.add(listed(block, api_get_faces)[2]);
  list.add(listed(block, api_get_edges)[0]);
  list.add(listed(block, api_get_vertices)[0]);
  list.add(listed(lineWire, api_get_wires)[0]);
  EXPECT_EQ(Tv_BodyProcessor::getBodiesFromEntity(list).size(), 0);
  EXPECT_EQ(listed(block, api_get_faces).size(), 6u);
  EXPECT_EQ(xtorv::test::describe(xtorv::test::checkBody(block)), "");
  EXPECT_EQ(xtorv::test::describe(xtorv::test::checkBody(lineWire, xtorv::test::CheckOptions{false})), "");
  EXPECT_EQ(live_entity_count("edge"), edgesBefore) << "no acorn edge on a vertex of the block";
}

TEST_F(BodyProcessor, FailedWrappingGivesNothingAndLeavesTheEntityLoose) {
  struct Case {
    const char* what;
    std::function<ENTITY*()> make;
    // The kernel call made to fail for this row: one for faces, another for edges, vertices and
    // points.
    const char* failing;
  };
  const Case cases[] = {
      {"face", [] { return looseSquare(); }, "api_mk_by_faces"},
      {"edge", [] { return looseLine(); }, "api_make_ewire"},
      {"vertex", [] { return TopologyBuilder::vertex(VELposition(4, 5, 6)); }, "api_make_ewire"},
      {"point", [] { return new APOINT(7, 8, 9); }, "api_make_ewire"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Owned at once, since after a failed wrapping no body takes the entity along.
    ENTITY* loose = own(c.make());
    // Taken after the loose entity is made, so its own edges and vertices are part of the
    // baseline. In the point row a vertex and an edge are made on the way to the failing call, and
    // both must be gone again.
    const int bodies = live_entity_count("body");
    const int edges = live_entity_count("edge");
    const int vertices = live_entity_count("vertex");
    ENTITY_LIST one;
    one.add(loose);
    test_hook_fail_api_function(c.failing, veltorv::error_number(veltorv::ApiError::BadArgument));
    EXPECT_EQ(Tv_BodyProcessor::getBodiesFromEntity(one).size(), 0);
    // Must come before the second try below, which needs the same kernel call to succeed.
    test_hook_clear_failures();
    EXPECT_TRUE(is_live_entity(loose));
    EXPECT_EQ(live_entity_count("body"), bodies);
    EXPECT_EQ(live_entity_count("edge"), edges) << "the acorn edge was taken back";
    EXPECT_EQ(live_entity_count("vertex"), vertices) << "the vertex of the point was taken back";
    // The entity is still loose: a second try wraps it.
    const QIRODynamicArray<Tv_BodyTag*> again = Tv_BodyProcessor::getBodiesFromEntity(one);
    ASSERT_EQ(again.size(), 1);
    own(reinterpret_cast<BODY*>(again[0]));
  }
}

// The near misses each break one condition: the line wire has a curve, the triangle has three
// coedges, and the loop at the cone's apex belongs to a face and not to a wire. Either the body or
// its wire may be passed, and an empty body or null answers false.
TEST_F(BodyProcessor, AcornIsASingleCurvelessWireCoedgeOnOneVertex) {
  BODY* acorn = own(xtorv::test::makeAcorn());
  struct Case {
    const char* what;
    ENTITY* entity;
    bool acorn;
  };
  const Case cases[] = {
      {"acorn body", acorn, true},
      {"its wire", listed(acorn, api_get_wires)[0], true},
      {"line wire", own(xtorv::test::makeLineWire()), false},
      {"closed triangle wire", own(xtorv::test::makeTriangleWire()), false},
      {"block", own(xtorv::test::makeUnitBlock()), false},
      {"cone with a loop at its apex", own(xtorv::test::makeCone(true)), false},
      {"empty body", own(new BODY()), false},
      {"null", nullptr, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Tv_BodyProcessor::IsAcornBody(c.entity), c.acorn);
  }
}

}  // namespace
