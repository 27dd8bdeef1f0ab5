// The entity tag's owner walk and the boxes of entities and bodies; the small tags' members that
// the walk test does not reach.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "qirobase/Gk_Def.h"
#include "qirobase/QIROBox3D.h"
#include "support/kernel/BodyFixtures.h"
#include "support/kernel/TopologyBuilder.h"
#include "tplgy/tv_bodytag.h"
#include "tplgy/tv_coedgetag.h"
#include "tplgy/tv_edgetag.h"
#include "tplgy/tv_entitytag.h"
#include "tplgy/tv_facetag.h"
#include "tplgy/tv_looptag.h"
#include "tplgy/tv_pcurvetag.h"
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
#include "veltorv/TEDGE.h"
#include "veltorv/TVERTEX.h"
#include "veltorv/VELtransf.h"
#include "veltorv/VERTEX.h"
#include "veltorv/WIRE.h"
#include "veltorv/api_entity.h"
#include "veltorv/api_topology.h"
#include "veltorv/api_transf.h"
#include "xtorv2k/geom/geom_test_kit.h"
#include "xtorv2k/tplgy/tplgy_test_kit.h"

namespace {

using namespace xtorv2k::test;
using namespace xtorv::test;

// Checks the tags laid over kernel entities against the kernel's own state. Tests build a small
// body or loose entities, reach the tag through tag<T>(), compare its answers with known
// coordinates, links and counts, and delete what they built as their last step. An ASSERT that
// fails leaves the test early, so that deletion is then skipped. The owner tests go through
// bodyOf, which asks by way of the base tag type, so wires, edges, vertices, coedges and geometry
// all take the same call.
Tv_BodyTag* bodyOf(ENTITY* e) { return tag<Tv_EntityTag>(e)->getBody(); }

TEST(Tv_EntityTag, WireFindsItsBodyThroughItsShell) {
  BODY* body = makeLineWire();
  WIRE* wire = body->lump()->shell()->wire();
  ASSERT_NE(wire, nullptr);
  // The direct link has to be null here; otherwise the next expectation could pass without the
  // walk ever going through the shell.
  ASSERT_EQ(wire->body(), nullptr);
  EXPECT_EQ(bodyOf(wire), tag<Tv_BodyTag>(body));
  EXPECT_EQ(bodyOf(body), tag<Tv_BodyTag>(body));
  api_del_entity(body);
}

TEST(Tv_EntityTag, EntitiesOutsideBodiesHaveNone) {
  BODY* body = makeUnitBlock();
  EDGE* edge = body->lump()->shell()->face()->loop()->start()->edge();
  VERTEX* loose = TopologyBuilder::vertex(VELposition(0, 0, 0));
  EDGE* freeEdge = TopologyBuilder::line(loose, TopologyBuilder::vertex(VELposition(1, 0, 0)));
  // The edge and the face asked here do belong to the block, so the null comes from asking their
  // geometry, not from a missing body.
  EXPECT_EQ(bodyOf(edge->geometry()), nullptr);                   // a curve
  EXPECT_EQ(bodyOf(body->lump()->shell()->face()->geometry()), nullptr);  // a surface
  EXPECT_EQ(bodyOf(freeEdge), nullptr);                           // no coedge
  EXPECT_EQ(bodyOf(loose), nullptr);                              // its edge has no coedge
  api_del_entity(freeEdge);
  api_del_entity(body);
}

TEST(Tv_EntityTag, TolerantEdgeAndVerticesFindTheirBody) {
  // A wire of one tolerant edge between tolerant vertices.
  TVERTEX* a = new TVERTEX(new APOINT(VELposition(0, 0, 0)), 1e-4);
  TVERTEX* b = new TVERTEX(new APOINT(VELposition(2, 0, 0)), 1e-4);
  // The line starts at a and runs along +x, so parameter 0 lies on a and parameter 2 on b at (2,
  // 0, 0).
  const VELinterval range(0.0, 2.0);
  EDGE* edges[1] = {new TEDGE(a, b, new STRAIGHT(VELposition(0, 0, 0), VELunit_vector(1, 0, 0)), FORWARD,
                              kEdgeConvexityUnknown, &range, 1e-4)};
  BODY* body = nullptr;
  // The coedge asked for further down comes from this call, which also fills body; before it the
  // edge would be as ownerless as the free edge of the previous test.
  ASSERT_TRUE(api_make_ewire(1, edges, body).ok());
  EXPECT_EQ(bodyOf(edges[0]), tag<Tv_BodyTag>(body));
  EXPECT_EQ(bodyOf(a), tag<Tv_BodyTag>(body));
  EXPECT_EQ(bodyOf(edges[0]->coedge()), tag<Tv_BodyTag>(body));
  api_del_entity(body);
}

TEST(Tv_EntityTag, BoxOfAFaceAndOfAVertex) {
  BODY* body = makeUnitBlock();
  FACE* bottom = body->lump()->shell()->face();
  QIROBox3D box;
  ASSERT_EQ(static_cast<std::uint32_t>(tag<Tv_FaceTag>(bottom)->GetBoundingBox(box)), 0u);
  EXPECT_EQ(box.tolerance(), Gk_Def::FuzzKnot);
  // The bottom face lies in z = 0, so both z bounds are 0. A box of the whole block would reach z
  // = 1 instead.
  EXPECT_NEAR(box.low()[2], 0.0, 1e-12);
  EXPECT_NEAR(box.high()[2], 0.0, 1e-12);
  EXPECT_NEAR(box.high()[0], 1.0, 1e-12);
  VERTEX* vertex = bottom->loop()->start()->start();
  ASSERT_EQ(static_cast<std::uint32_t>(tag<Tv_EntityTag>(vertex)->GetBoundingBox(box)), 0u);
  // The same box object is filled again, so the face's extent must be replaced entirely. The
  // corners are compared exactly because a vertex box is a single point, not widened by the
  // tolerance.
  EXPECT_EQ(box.low(), box.high());
  EXPECT_EQ(box.low()[0], vertex->position().x());
  api_del_entity(body);
}

TEST(Tv_EntityTag, BoxTheKernelCannotMakeIsTheOriginBoxAndAFailure) {
  // A plane face without loops has nothing to bound it. Its root point (5, 5, 5) is away from the
  // origin, so an origin box cannot have been taken from the plane.
  FACE* unbounded = new FACE(nullptr, nullptr, new PLANE(VELposition(5, 5, 5), VELunit_vector(0, 0, 1)), FORWARD);
  BODY* body = TopologyBuilder::body({unbounded}, true);
  // The recorder has to exist before the first box call, and it stays alive over both calls so
  // that their assertions add up in one list.
  AssertionRecorder recorder;
  // The box starts with corners and a tolerance that no expected result has, so the checks show
  // that a failure overwrites the output instead of leaving it alone.
  QIROBox3D box(QIROPoint3D(1, 1, 1), QIROPoint3D(2, 2, 2), 0.5);
  EXPECT_EQ(static_cast<std::uint32_t>(tag<Tv_EntityTag>(unbounded)->GetBoundingBox(box)), 0x1000001u);
  EXPECT_EQ(box.low(), QIROPoint3D());
  EXPECT_EQ(box.high(), QIROPoint3D());
  EXPECT_EQ(recorder.sites(), std::vector<std::string>{"tv_entitytag:92"});

  // The body box reports the failure in its result only.
  QIROBox3D bodyBox(QIROPoint3D(1, 1, 1), QIROPoint3D(2, 2, 2), 0.5);
  EXPECT_EQ(static_cast<std::uint32_t>(tag<Tv_BodyTag>(body)->GetBoundingBox(bodyBox)), 0x1000001u);
  EXPECT_EQ(bodyBox.high(), QIROPoint3D());
  EXPECT_EQ(bodyBox.tolerance(), Gk_Def::FuzzKnot);
  // Still the one site from the face call; an assertion raised for the body would make it two.
  EXPECT_EQ(recorder.sites().size(), 1u);
  api_del_entity(body);
}

TEST(Tv_BodyTag, BoxFollowsTheBodyPlacement) {
  BODY* body = makeUnitBlock();
  // The unit block moves by (0, -3, 2): y goes from [0, 1] to [-3, -2], the low z from 0 to 2, and
  // x stays at [0, 1].
  ASSERT_TRUE(api_apply_transf(body, translate_transf(VELvector(0, -3, 2))).ok());
  QIROBox3D box;
  ASSERT_EQ(static_cast<std::uint32_t>(tag<Tv_BodyTag>(body)->GetBoundingBox(box)), 0u);
  EXPECT_EQ(box.tolerance(), Gk_Def::FuzzKnot);
  EXPECT_NEAR(box.low()[1], -3.0, 1e-12);
  EXPECT_NEAR(box.high()[1], -2.0, 1e-12);
  EXPECT_NEAR(box.low()[2], 2.0, 1e-12);
  EXPECT_NEAR(box.high()[0], 1.0, 1e-12);
  api_del_entity(body);
}

TEST(Tv_LoopTag, OneCoedgeThatIsItsOwnNext) {
  // The apex loop of the cone: one coedge on an edge without curve.
  BODY* body = makeCone(true);
  Tv_LoopTag* apexLoop = nullptr;
  for (FACE* f = body->lump()->shell()->face(); f != nullptr; f = f->next()) {
    for (LOOP* l = f->loop(); l != nullptr; l = l->next()) {
      // The base circle's loop also has a single coedge that is its own next, so the missing curve
      // is what singles out the apex. The null test on start() comes first because the other
      // conditions dereference it.
      if (l->start() != nullptr && l->start()->next() == l->start() && l->start()->edge()->geometry() == nullptr) {
        apexLoop = tag<Tv_LoopTag>(l);
      }
    }
  }
  ASSERT_NE(apexLoop, nullptr);
  EXPECT_EQ(apexLoop->getNumberOfCoedges(), 1);
  EXPECT_NE(apexLoop->getCoedgeAt(0), nullptr);
  // One coedge means index 0 is the only valid one; an index past the end gives null.
  EXPECT_EQ(apexLoop->getCoedgeAt(1), nullptr);
  api_del_entity(body);
}

TEST(Tv_CoedgeTag, ReversedCoedgeRunsFromTheEdgeEndToItsStart) {
  BODY* body = makeUnitBlock();
  // Every interior edge of the block has one forward and one reversed coedge.
  EDGE* edge = body->lump()->shell()->face()->loop()->start()->edge();
  Tv_EdgeTag* edgeTag = tag<Tv_EdgeTag>(edge);
  ASSERT_EQ(edgeTag->getNumberOfCoedges(), 2);
  for (Tv_CoedgeTag* c : edgeTag->getCoedges()) {
    // The expected ends are chosen by sense: a forward coedge starts at the edge's start vertex, a
    // reversed one at its end vertex.
    const bool forward = c->isForward();
    EXPECT_EQ(c->startVertex(), forward ? edgeTag->getStartVertex() : edgeTag->getEndVertex());
    EXPECT_EQ(c->endVertex(), forward ? edgeTag->getEndVertex() : edgeTag->getStartVertex());
  }
  // Makes sure the loop above met both senses; with two coedges of equal sense one branch would go
  // untested.
  EXPECT_NE(edgeTag->getCoedgeAt(0)->isForward(), edgeTag->getCoedgeAt(1)->isForward());
  api_del_entity(body);
}

TEST(Tv_EdgeTag, EdgeWithoutCoedgeIsAWireEdge) {
  EDGE* edge = TopologyBuilder::line(TopologyBuilder::vertex(VELposition(0, 0, 0)),
                                     TopologyBuilder::vertex(VELposition(0, 0, 1)));
  Tv_EdgeTag* t = tag<Tv_EdgeTag>(edge);
  EXPECT_TRUE(t->isWire());
  // With no coedges the count, the list and the indexed access must agree: 0, empty and null.
  EXPECT_EQ(t->getNumberOfCoedges(), 0);
  EXPECT_TRUE(t->getCoedges().isEmpty());
  EXPECT_EQ(t->getCoedgeAt(0), nullptr);
  api_del_entity(edge);

  BODY* block = makeUnitBlock();
  // The counterpart: an edge used by the block's faces has coedges and must not count as a wire
  // edge.
  EXPECT_FALSE(tag<Tv_EdgeTag>(block->lump()->shell()->face()->loop()->start()->edge())->isWire());
  api_del_entity(block);
}

TEST(Tv_FaceTag, SenseAliasesAndTrimmingPreference) {
  BODY* body = makeReversedBlock();
  Tv_FaceTag* face = tag<Tv_FaceTag>(body->lump()->shell()->face());
  EXPECT_FALSE(face->isForward());
  EXPECT_FALSE(face->isTrimFace());
  // The trim loop members answer for the ordinary loops, even though isTrimFace() is false.
  EXPECT_EQ(face->getNumberOfTrimLoops(), face->getNumberOfLoops());
  EXPECT_EQ(face->getTrimLoopAt(0), face->getLoopAt(0));
  EXPECT_EQ(face->getTrimCrvPref(), 1);
  // Valid indices end at the count minus one, so the count itself is the first index that must
  // give null.
  EXPECT_EQ(face->getEdgeAt(face->getNumberOfEdges()), nullptr);
  api_del_entity(body);
  BODY* block = makeUnitBlock();
  EXPECT_TRUE(tag<Tv_FaceTag>(block->lump()->shell()->face())->isForward());
  api_del_entity(block);
}

TEST(Tv_PCurveTag, DomainIsAlwaysTheEmptyUnboundedOne) {
  BODY* body = makeFullCylinder();
  COEDGE* c = body->lump()->shell()->face()->loop()->start();
  // The coedge really carries a pcurve, so the zero bounds below do not stem from absent geometry.
  ASSERT_NE(c->geometry(), nullptr);
  const Gk_Domain domain = tag<Tv_PCurveTag>(c->geometry())->getDomain();
  // Low and high are both 0.0 while the end condition is 0, so callers cannot read the pcurve's
  // parameter range from this domain.
  EXPECT_EQ(domain.endCondition(), 0);
  EXPECT_EQ(domain.low(), 0.0);
  EXPECT_EQ(domain.high(), 0.0);
  EXPECT_EQ(domain.fuzz(), Gk_Def::FuzzKnot);
  api_del_entity(body);
}

}  // namespace
