// The body tag's classification, whole collections, copies, transforms and deletion.
#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "qirobase/QIROAffine3D.h"
#include "qirobase/QIROBox3D.h"
#include "qirobase/QIROMorph3D.h"
#include "support/kernel/BodyChecker.h"
#include "support/kernel/BodyFixtures.h"
#include "support/kernel/OcctBody.h"
#include "support/kernel/TopologyBuilder.h"
#include "tplgy/tv_bodytag.h"
#include "tplgy/tv_bodytagUtils.h"
#include "tplgy/tv_edgetag.h"
#include "tplgy/tv_lumptag.h"
#include "veltorv/BODY.h"
#include "veltorv/EDGE.h"
#include "veltorv/ELLIPSE.h"
#include "veltorv/ENTITY_LIST.h"
#include "veltorv/LUMP.h"
#include "veltorv/SHELL.h"
#include "veltorv/TRANSFORM.h"
#include "veltorv/COEDGE.h"
#include "veltorv/VERTEX.h"
#include "veltorv/WIRE.h"
#include "veltorv/api_entity.h"
#include "veltorv/api_test_hooks.h"
#include "veltorv/api_topology.h"
#include "veltorv/api_transf.h"
#include "veltorv/entity_registry.h"
#include "veltorv/error_system.h"
#include "xtorv2k/geom/geom_test_kit.h"
#include "xtorv2k/tplgy/tplgy_test_kit.h"

namespace {

using namespace xtorv2k::test;
using namespace xtorv::test;

// Repeated calls for one body give the same tag, and the tests compare tag pointers on that
// ground. The entity function of the kit goes the other way, from a tag to its kernel entity.
Tv_BodyTag* bodyTag(BODY* body) { return tag<Tv_BodyTag>(body); }

// Takes the kernel's listing call as a function pointer, so one helper serves faces, edges,
// vertices, coedges and lumps. The kernel's order is kept, which the face comparison below relies
// on.
std::vector<ENTITY*> listing(outcome (*lister)(ENTITY*, ENTITY_LIST&), ENTITY* e) {
  ENTITY_LIST list;
  lister(e, list);
  return entries(list);
}

// A wire body of one closed circular edge.
BODY* makeCircleWire() {
  // The single vertex is both start and end of the edge, and the range from 0 to 2 pi makes the
  // edge run once round the circle back to it.
  VERTEX* v = TopologyBuilder::vertex(VELposition(1, 0, 0));
  const VELinterval range(0.0, 2.0 * M_PI);
  EDGE* edges[1] = {TopologyBuilder::edge(
      v, v, new ELLIPSE(VELposition(0, 0, 0), VELunit_vector(0, 0, 1), VELvector(1, 0, 0)), FORWARD, &range)};
  BODY* body = nullptr;
  api_make_ewire(1, edges, body);
  return body;
}

// A body whose first lump has a first shell without faces followed by a block's shell.
BODY* makeLumpWithEmptyFirstShell() {
  BODY* body = makeUnitBlock();
  LUMP* lump = body->lump();
  // The block's shell is read here as the successor of the new one, before set_shell replaces it
  // as the lump's first. In the other order the block's shell would be lost from the chain.
  SHELL* empty = new SHELL(nullptr, lump->shell());
  lump->set_shell(empty);
  empty->set_lump(lump);
  return body;
}

// A body whose first lump has no faces and whose second lump is a block.
BODY* makeEmptyLumpFirst() {
  BODY* body = makeUnitBlock();
  // The new lump is chained in front of the block's lump, so body->lump() has to be read before
  // set_lump changes it. The owner is set last, so that the new lump also points back to the body.
  LUMP* empty = new LUMP(new SHELL(), body->lump());
  body->set_lump(empty);
  empty->set_body(body);
  return body;
}

// The six numbers are the low corner followed by the high corner.
const Block kUnit = {0, 0, 0, 1, 1, 1};

// The kinds of the checker's faults, in order (the details name entity addresses).
std::vector<BodyFault> faultKinds(const BODY* body) {
  std::vector<BodyFault> kinds;
  for (const Fault& f : checkBody(body)) kinds.push_back(f.kind);
  return kinds;
}

// ---- classification --------------------------------------------------------------------------

struct KindCase {
  const char* name;
  // Built when the table is initialised and deleted by the loop at the end of its row.
  BODY* body;
  bool trim, solid, wire, vertex;
  // The value of NonManifoldType as an integer: 0 for a shared edge, 1 for a shared vertex, 2 for
  // both, and 3 for the bodies that share neither.
  int nonManifold;
};

TEST(Tv_BodyTag, ClassifiesEveryKindOfBody) {
  // A trim body has a single face, so the sphere counts as one and the three-faced cylinder does
  // not. Open sheets count as solid too: having faces decides, not enclosing a volume. With an
  // empty lump first all four answers are false, although a block follows. Of the touching blocks,
  // {1, 1, 1, 2, 2, 2} meets the unit block at one corner, {1, 1, 0, 2, 2, 1} along a vertical
  // edge, and {-1, -1, -1, 0, 0, 0} at the origin.
  const KindCase cases[] = {
      {"UnitBlock", makeUnitBlock(), false, true, false, false, 3},
      {"SquareSheet", makeSquareSheet(), true, true, false, false, 3},
      {"SheetWithHole", makeSheetWithHole(), true, true, false, false, 3},
      {"FullCylinder", makeFullCylinder(), false, true, false, false, 3},
      {"CylinderBand", makeCylinderBand(), true, true, false, false, 3},
      {"Sphere", makeSphere(), true, true, false, false, 3},
      {"TwoLumpBlocks", makeTwoLumpBlocks(), false, true, false, false, 3},
      {"LineWire", makeLineWire(), false, false, true, false, 3},
      {"TriangleWire", makeTriangleWire(), false, false, true, false, 3},
      {"ClosedCurvedWire", makeCircleWire(), false, false, true, false, 3},
      {"Acorn", makeAcorn(), false, false, true, true, 3},
      {"EmptyLumpFirst", makeEmptyLumpFirst(), false, false, false, false, 3},
      {"SharingAnEdge", makeBlocksSharingEdge(), false, true, false, false, 0},
      {"SharingAVertex", makeBlocks({kUnit, {1, 1, 1, 2, 2, 2}}), false, true, false, false, 1},
      {"SharingEdgeAndVertex", makeBlocks({kUnit, {1, 1, 0, 2, 2, 1}, {-1, -1, -1, 0, 0, 0}}), false, true, false,
       false, 2},
  };
  for (const KindCase& c : cases) {
    SCOPED_TRACE(c.name);
    Tv_BodyTag* body = bodyTag(c.body);
    EXPECT_EQ(body->isTrimBody(), c.trim);
    EXPECT_EQ(body->isSolidBody(), c.solid);
    EXPECT_EQ(body->isWireBody(), c.wire);
    EXPECT_EQ(body->isVertexBody(), c.vertex);
    EXPECT_EQ(static_cast<int>(body->isNonManifold()), c.nonManifold);
    api_del_entity(c.body);
  }
}

TEST(Tv_BodyTag, TwoFacesInTheFirstShellIsNoTrimBody) {
  // Two unit squares side by side. They share the edge between points 1 and 2, which the first
  // runs from 1 to 2 and the second from 2 to 1, so their orientations agree.
  std::vector<FACE*> faces = TopologyBuilder::polyhedron(
      {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {2, 0, 0}, {2, 1, 0}}, {{0, 1, 2, 3}, {1, 4, 5, 2}});
  BODY* body = TopologyBuilder::body(faces, true);
  EXPECT_FALSE(bodyTag(body)->isTrimBody());
  EXPECT_TRUE(bodyTag(body)->isSolidBody());
  api_del_entity(body);
}

// When the kernel's classification fails, the answer is Manifold even for blocks that share an
// edge.
TEST(Tv_BodyTag, BodyTheKernelCannotClassifyCountsAsManifold) {
  BODY* body = makeBlocksSharingEdge();
  test_hook_fail_api_function("api_manifold_class", veltorv::error_number(veltorv::ApiError::Failed));
  const Tv_BodyTag::NonManifoldType kind = bodyTag(body)->isNonManifold();
  // Cleared before the checks, so that the second question below meets a working kernel. Its
  // different answer shows that the failed one wasn't remembered.
  test_hook_clear_failures();
  EXPECT_EQ(kind, Tv_BodyTag::Manifold);
  EXPECT_EQ(bodyTag(body)->isNonManifold(), Tv_BodyTag::NonManifoldEdges);
  api_del_entity(body);
}

// ---- separation ------------------------------------------------------------------------------

TEST(separateBody, DisjointLumpsBecomeTwoBodiesAndAConnectedBodyStaysWhole) {
  // The first piece is the original body, now with one lump, and the second is a new body. The
  // pieces are appended to the caller's array, and each body must be deleted on its own.
  BODY* twoLumps = makeTwoLumpBlocks();
  QIRODynamicArray<Tv_BodyTag*> pieces;
  pieces.append(nullptr);  // what the caller held already stays
  separateBody(twoLumps, pieces);
  ASSERT_EQ(pieces.size(), 3);
  EXPECT_EQ(pieces[0], nullptr);
  EXPECT_EQ(pieces[1], bodyTag(twoLumps));
  EXPECT_NE(pieces[2], bodyTag(twoLumps));
  // Starts at 1 to pass over the null entry put in at the front.
  for (int i = 1; i < 3; ++i) {
    EXPECT_EQ(describe(checkBody(entity<BODY>(pieces[i]))), "");
    EXPECT_EQ(pieces[i]->getNumberOfLumps(), 1);
  }
  api_del_entity(entity<BODY>(pieces[2]));
  api_del_entity(twoLumps);

  BODY* block = makeUnitBlock();
  QIRODynamicArray<Tv_BodyTag*> one;
  separateBody(block, one);
  ASSERT_EQ(one.size(), 1);
  EXPECT_EQ(one[0], bodyTag(block));
  api_del_entity(block);
}

// A failed separation still hands the caller a usable list: it holds the original body, which
// keeps both of its lumps.
TEST(separateBody, FailedKernelCallKeepsTheBodyItself) {
  BODY* body = makeTwoLumpBlocks();
  QIRODynamicArray<Tv_BodyTag*> pieces;
  test_hook_fail_api_function("api_separate_body", veltorv::error_number(veltorv::ApiError::Failed));
  separateBody(body, pieces);
  test_hook_clear_failures();
  ASSERT_EQ(pieces.size(), 1);
  EXPECT_EQ(pieces[0], bodyTag(body));
  EXPECT_EQ(bodyTag(body)->getNumberOfLumps(), 2);
  api_del_entity(body);
}

// ---- collections -----------------------------------------------------------------------------

std::vector<ENTITY*> distinctEnds(const std::vector<ENTITY*>& edges) {
  // A linear search keeps the order of first appearance and drops repeats, so a closed edge, whose
  // start and end are one vertex, adds a single entry.
  std::vector<ENTITY*> ends;
  for (ENTITY* e : edges) {
    for (ENTITY* v : {static_cast<ENTITY*>(static_cast<EDGE*>(e)->start()), static_cast<ENTITY*>(static_cast<EDGE*>(e)->end())}) {
      if (std::find(ends.begin(), ends.end(), v) == ends.end()) ends.push_back(v);
    }
  }
  return ends;
}

template <class Tag>
std::vector<ENTITY*> asEntities(const QIRODynamicArray<Tag*>& tags) {
  // Tags are turned back into kernel entities, because the listings they are compared with hold
  // entities.
  std::vector<ENTITY*> out;
  for (Tag* t : tags) out.push_back(entity<ENTITY>(t));
  return out;
}

// A multiset ignores order but keeps repeats, so a vertex returned twice by the tag would still
// show up as a difference.
std::multiset<ENTITY*> asMultiset(const std::vector<ENTITY*>& v) { return std::multiset<ENTITY*>(v.begin(), v.end()); }

class Tv_BodyTagCollections : public CachesEmpty {};

TEST_F(Tv_BodyTagCollections, ArraysAgreeWithCountsAndKernelListings) {
  for (const NamedBody& fixture : allFixtureBodies()) {
    SCOPED_TRACE(fixture.name);
    Tv_BodyTag* body = bodyTag(fixture.body);
    // Compared as vectors, so the faces must come in the kernel's own order and not just be the
    // same set.
    EXPECT_EQ(asEntities(body->getFaces()), listing(api_get_faces, fixture.body));
    const QIRODynamicArray<Tv_EdgeTag*> edges = body->getEdges();
    const QIRODynamicArray<Tv_EdgeTag*> wireEdges = body->getWireEdges();
    // The sizes must agree before the loop, which uses the array's size as the range for
    // getEdgeAt.
    ASSERT_EQ(edges.size(), body->getNumberOfEdges());
    for (int i = 0; i < edges.size(); ++i) EXPECT_EQ(edges[i], body->getEdgeAt(i));
    ASSERT_EQ(wireEdges.size(), body->getNumberOfWireEdges());
    for (int i = 0; i < wireEdges.size(); ++i) EXPECT_EQ(wireEdges[i], body->getWireEdgeAt(i));
    // The kernel lists the edges of faces and of wires together. The two arrays must add up to
    // that total, so an edge missing from both, or counted in both, changes the sum.
    EXPECT_EQ(edges.size() + wireEdges.size(), static_cast<int>(listing(api_get_edges, fixture.body).size()));
    const QIRODynamicArray<Tv_LumpTag*> lumps = body->getLumps();
    ASSERT_EQ(lumps.size(), body->getNumberOfLumps());
    for (int i = 0; i < lumps.size(); ++i) EXPECT_EQ(lumps[i], body->getLumpAt(i));
    // Each end vertex once, whatever the order.
    EXPECT_EQ(asMultiset(asEntities(body->getVertices())), asMultiset(distinctEnds(asEntities(edges))));
    EXPECT_EQ(asMultiset(asEntities(body->getWireVertices())), asMultiset(distinctEnds(asEntities(wireEdges))));
    // The same order on every call.
    EXPECT_EQ(body->getVertices(), body->getVertices());
    api_del_entity(fixture.body);
  }
}

TEST_F(Tv_BodyTagCollections, BodiesWithoutEdgesAndClosedEdges) {
  // The sphere is one face without edges, so the collections derived from edges are empty while
  // the face is still found.
  BODY* sphere = makeSphere();
  EXPECT_TRUE(bodyTag(sphere)->getEdges().isEmpty());
  EXPECT_TRUE(bodyTag(sphere)->getWireEdges().isEmpty());
  EXPECT_TRUE(bodyTag(sphere)->getVertices().isEmpty());
  EXPECT_TRUE(bodyTag(sphere)->getWireVertices().isEmpty());
  EXPECT_EQ(bodyTag(sphere)->getFaces().size(), 1);
  api_del_entity(sphere);

  // A closed edge from one vertex back to it gives that vertex once.
  BODY* circle = makeCircleWire();
  EXPECT_EQ(bodyTag(circle)->getWireEdges().size(), 1);
  EXPECT_EQ(bodyTag(circle)->getWireVertices().size(), 1);
  api_del_entity(circle);
}

TEST_F(Tv_BodyTagCollections, LumpWhoseFirstShellHasNoFaceIsLeftOut) {
  // The lump's first shell decides whether it is listed. Here the lump count is zero, yet the six
  // faces in the second shell are still reached through the body.
  BODY* body = makeLumpWithEmptyFirstShell();
  EXPECT_TRUE(bodyTag(body)->getLumps().isEmpty());
  EXPECT_EQ(bodyTag(body)->getNumberOfLumps(), 0);
  EXPECT_EQ(bodyTag(body)->getFaces().size(), 6);
  api_del_entity(body);
}

TEST_F(Tv_BodyTagCollections, DotVerticesOnlyForAVertexBody) {
  // The acorn's only vertex hangs on the edge of a wire, so the expected entity is reached through
  // the wire's coedge and that edge's start.
  BODY* acorn = makeAcorn();
  const QIRODynamicArray<Tv_VertexTag*> dots = bodyTag(acorn)->getDotVertices();
  ASSERT_EQ(dots.size(), 1);
  EXPECT_EQ(entity<VERTEX>(dots[0]), acorn->lump()->shell()->wire()->coedge()->edge()->start());
  EXPECT_EQ(bodyTag(acorn)->getNumberOfDotVertices(), 1);
  EXPECT_EQ(bodyTag(acorn)->getDotVertexAt(0), dots[0]);
  // An index past the end gives null.
  EXPECT_EQ(bodyTag(acorn)->getDotVertexAt(1), nullptr);
  api_del_entity(acorn);

  // The circle is the close case: like the acorn it is a wire with one vertex, but its edge has a
  // curve, so the vertex is no dot.
  for (BODY* other : {makeLineWire(), makeCircleWire(), makeUnitBlock()}) {
    EXPECT_TRUE(bodyTag(other)->getDotVertices().isEmpty());
    EXPECT_EQ(bodyTag(other)->getNumberOfDotVertices(), 0);
    EXPECT_EQ(bodyTag(other)->getDotVertexAt(0), nullptr);
    api_del_entity(other);
  }
}

// ---- copy, transform and deletion -------------------------------------------------------------

TEST(Tv_BodyTag, CopiesAreNewSoundBodiesAndReleaseLeavesNothingBehind) {
  // Taken before the fixtures are built, so the last check also covers the fixtures themselves and
  // not only their copies.
  const int liveAtStart = live_entity_count();
  for (const NamedBody& fixture : allFixtureBodies()) {
    SCOPED_TRACE(fixture.name);
    const int liveBefore = live_entity_count();
    const std::vector<BodyFault> originalFaults = faultKinds(fixture.body);
    const OcctBody originalShape(fixture.body);
    // Not each fixture has to convert to a valid shape. The copy is held to validity only where
    // the original met it.
    const bool originalValid = originalShape.converted() && originalShape.valid();

    Tv_BodyTag* copy = bodyTag(fixture.body)->Copy();
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(copy, bodyTag(fixture.body));
    BODY* kernelCopy = entity<BODY>(copy);
    // No entity of the copy is one of the original's.
    std::set<ENTITY*> originals;
    // The set has to hold the original's entities of all five kinds before the first entity of the
    // copy is looked up in it.
    for (auto lister : {api_get_faces, api_get_edges, api_get_vertices, api_get_coedges, api_get_lumps}) {
      for (ENTITY* e : listing(lister, fixture.body)) originals.insert(e);
    }
    for (auto lister : {api_get_faces, api_get_edges, api_get_vertices, api_get_coedges, api_get_lumps}) {
      const std::vector<ENTITY*> copied = listing(lister, kernelCopy);
      EXPECT_EQ(copied.size(), listing(lister, fixture.body).size());
      for (ENTITY* e : copied) EXPECT_EQ(originals.count(e), 0u);
    }
    // The copy must have the same kinds of faults as the original, in the same order, so a fixture
    // with faults of its own can still be compared.
    EXPECT_EQ(faultKinds(kernelCopy), originalFaults);
    const OcctBody copiedShape(kernelCopy);
    if (originalValid) {
      EXPECT_TRUE(copiedShape.converted()) << copiedShape.error();
      EXPECT_TRUE(copiedShape.valid());
      // Sheets and wires contain no solid, so there is no volume to compare for them.
      if (originalShape.solidCount() > 0) {
        EXPECT_NEAR(copiedShape.volume(), originalShape.volume(), 1e-9);
      }
    }

    // Releasing the copy must bring the live count back to its value before the copy was made, and
    // must leave the original with the same faults as before.
    copy->release();
    EXPECT_EQ(live_entity_count(), liveBefore);
    EXPECT_EQ(faultKinds(fixture.body), originalFaults);
    // Counts only entities of the kind named body, so the release below must lower it by exactly
    // one. Entities beneath the body are covered by the total at the end.
    const int bodiesBefore = live_entity_count("body");
    bodyTag(fixture.body)->release();
    EXPECT_EQ(live_entity_count("body"), bodiesBefore - 1);
  }
  EXPECT_EQ(live_entity_count(), liveAtStart);
}

TEST(Tv_BodyTag, FailedCopyAndDeletionAreReported) {
  BODY* body = makeUnitBlock();
  // Must exist before the failing calls, so that it catches the assertions they raise.
  AssertionRecorder recorder;
  test_hook_fail_api_function("api_copy_body", veltorv::error_number(veltorv::ApiError::Failed));
  EXPECT_EQ(bodyTag(body)->Copy(), nullptr);
  test_hook_fail_api_function("api_del_entity", veltorv::error_number(veltorv::ApiError::Failed));
  // With deletion made to fail, the body has to survive this call whole; the checks after the
  // hooks are cleared confirm it.
  bodyTag(body)->release();
  test_hook_clear_failures();
  // The sites come in the order of the calls: the failed copy first, then the failed deletion.
  EXPECT_EQ(recorder.sites(), (std::vector<std::string>{"tv_bodytag:273", "tv_bodytag:262"}));
  ASSERT_NE(live_entity(body), nullptr);
  EXPECT_EQ(describe(checkBody(body)), "");
  // The same release works once the hooks are cleared, so the failed attempt left the tag and its
  // body usable.
  bodyTag(body)->release();
  EXPECT_EQ(live_entity(body), nullptr);
}

void expectBox(Tv_BodyTag* body, const QIROPoint3D& low, const QIROPoint3D& high) {
  QIROBox3D box;
  // A status of zero means success. If it is anything else the helper returns here, as the box
  // would have nothing to compare.
  ASSERT_EQ(static_cast<std::uint32_t>(body->GetBoundingBox(box)), 0u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(box.low()[i], low[i], 1e-9) << i;
    EXPECT_NEAR(box.high()[i], high[i], 1e-9) << i;
  }
}

TEST(Tv_BodyTag, ApplyMovesTheGeometryAndLeavesNoTransformation) {
  struct Case {
    const char* name;
    QIROMorph3D morph;
    QIROPoint3D low, high;
    double volume;
  };
  // A quarter turn about z: (x, y, z) -> (-y, x, z).
  const QIROAffine3D quarter(0, -1, 0, 1, 0, 0, 0, 0, 1);
  // The morph turns, then scales, then shifts. In the last row corner (1, 1, 1) turns to (-1, 1,
  // 1), doubles to (-2, 2, 2) and moves to (-2, 2, 7). The shift of 5 isn't doubled, or z would
  // start at 10. Scaling by 2 multiplies the volume by 8.
  const Case cases[] = {
      {"Identity", QIROMorph3D(), {0, 0, 0}, {1, 1, 1}, 1.0},
      {"Translation", QIROMorph3D(QIROAffine3D(), QIROPoint3D(2, 0, -1), 1.0), {2, 0, -1}, {3, 1, 0}, 1.0},
      {"TurnAndScale", QIROMorph3D(quarter, QIROPoint3D(0, 0, 5), 2.0), {-2, 0, 5}, {0, 2, 7}, 8.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BODY* body = makeUnitBlock();
    bodyTag(body)->apply(c.morph);
    // A null transformation shows that the move went into the geometry and isn't merely stored on
    // the body.
    EXPECT_EQ(body->transform(), nullptr);
    expectBox(bodyTag(body), c.low, c.high);
    EXPECT_EQ(describe(checkBody(body)), "");
    const OcctBody shape(body);
    ASSERT_TRUE(shape.converted()) << shape.error();
    EXPECT_TRUE(shape.valid());
    EXPECT_NEAR(shape.volume(), c.volume, 1e-9);
    api_del_entity(body);
  }
}

TEST(Tv_BodyTag, ApplyTransFoldsTheBodyTransformationIntoItsGeometry) {
  BODY* body = makeFullCylinder();
  ASSERT_TRUE(api_apply_transf(body, translate_transf(VELvector(0, 0, 10))).ok());
  // If the kernel had moved the geometry directly, applyTrans would have nothing to fold in and
  // the test would prove nothing.
  ASSERT_NE(body->transform(), nullptr);
  // This box already includes the body's transformation, so folding it in must give the same box
  // again. Ignoring the transformation, or applying it twice, would shift it by 10.
  QIROBox3D before;
  ASSERT_EQ(static_cast<std::uint32_t>(bodyTag(body)->GetBoundingBox(before)), 0u);
  bodyTag(body)->applyTrans();
  EXPECT_EQ(body->transform(), nullptr);
  expectBox(bodyTag(body), before.low(), before.high());
  // The box holds the moved cylinder, z from 10 to 12.
  EXPECT_LE(before.low()[2], 10.0 + 1e-9);
  // The box may be a little looser than the cylinder, so its low z may lie somewhat under 10. The
  // bound of 9.5 still rules out a box that missed the move and starts near 0.
  EXPECT_GT(before.low()[2], 9.5);
  EXPECT_EQ(describe(checkBody(body)), "");
  const OcctBody shape(body);
  ASSERT_TRUE(shape.converted()) << shape.error();
  EXPECT_NEAR(shape.volume(), 2.0 * M_PI, 1e-6);
  api_del_entity(body);
}

}  // namespace
