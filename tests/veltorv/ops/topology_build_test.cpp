// Wire bodies, sheet bodies from faces, edges from curves and body copies.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "support/kernel/BodyChecker.h"
#include "support/kernel/BodyFixtures.h"
#include "support/kernel/ModelText.h"
#include "support/kernel/OcctBody.h"
#include "support/kernel/TopologyBuilder.h"
#include "veltorv/ATTRIB_GEN_INTEGER.h"
#include "veltorv/ATTRIB_GEN_NAME.h"
#include "veltorv/BODY.h"
#include "veltorv/COEDGE.h"
#include "veltorv/CURVE.h"
#include "veltorv/EDGE.h"
#include "veltorv/ENTITY_LIST.h"
#include "veltorv/FACE.h"
#include "veltorv/LOOP.h"
#include "veltorv/LUMP.h"
#include "veltorv/PLANE.h"
#include "veltorv/SHELL.h"
#include "veltorv/VERTEX.h"
#include "veltorv/WIRE.h"
#include "veltorv/api_block.h"
#include "veltorv/api_entity.h"
#include "veltorv/api_named_attrib.h"
#include "veltorv/api_test_hooks.h"
#include "veltorv/api_topology.h"
#include "veltorv/ellipse.h"
#include "veltorv/entity_registry.h"
#include "veltorv/error_system.h"
#include "veltorv/straight.h"

namespace {

using namespace xtorv::test;

// Checks the building calls of the topology API against bodies made by the fixtures and by
// TopologyBuilder. A test usually builds its input, makes one API call, follows the pointers of
// the resulting body, and then lets checkBody look at the structure as a whole. Failures are
// judged by comparing modelText and live_entity_count() from before and after the call. That count
// covers the whole process, so a test has to delete what it made, emptied source bodies included,
// or a later test that expects zero fails.
constexpr double kPi = 3.14159265358979323846;

VERTEX* at(double x, double y, double z) { return TopologyBuilder::vertex(VELposition(x, y, z)); }

// Runs the work inside an API block and then raises an error, so the block ends as failed even
// when the work itself succeeded. Callers use it to see whether finished changes are rolled back.
// The API_BEGIN and API_END pair supplies the result variable that is returned.
outcome runFailingBlock(const std::function<void()>& work) {
  API_BEGIN
    work();
    sys_error(veltorv::error_number(veltorv::ApiError::Failed));
  API_END
  return result;
}

// --- api_make_ewire ------------------------------------------------------------------------

TEST(ApiMakeEwire, EdgesGetCoedgesRunningSoThatTheChainConnects) {
  // The second edge is drawn against the chain and the first one away from the second.
  VERTEX* a = at(0, 0, 0);
  VERTEX* b = at(1, 0, 0);
  VERTEX* c = at(1, 1, 0);
  VERTEX* d = at(0, 1, 0);
  // The chain to be found is a, b, c, d. The first two edges run b to a and c to b, so their
  // coedges must be REVERSED to lead from a to c, while the third already runs c to d and stays
  // FORWARD.
  EDGE* edges[3] = {TopologyBuilder::line(b, a), TopologyBuilder::line(c, b), TopologyBuilder::line(c, d)};
  BODY* body = nullptr;
  ASSERT_TRUE(api_make_ewire(3, edges, body).ok());
  WIRE* wire = body->lump()->shell()->wire();
  ASSERT_NE(wire, nullptr);
  COEDGE* first = wire->coedge();
  EXPECT_EQ(first->sense(), REVERSED);
  EXPECT_EQ(first->next()->sense(), REVERSED);
  EXPECT_EQ(first->next()->next()->sense(), FORWARD);
  // The coedge's start takes its sense into account: the edge itself starts at b, but the reversed
  // coedge starts at a.
  EXPECT_EQ(first->start(), a);
  EXPECT_EQ(first->next()->next()->end(), d);
  // An open chain: no coedge before the first or after the last.
  EXPECT_EQ(first->previous(), nullptr);
  EXPECT_EQ(first->next()->next()->next(), nullptr);
  EXPECT_TRUE(checkBody(body).empty()) << describe(checkBody(body));
  api_del_entity(body);
  EXPECT_EQ(live_entity_count(), 0);
}

TEST(ApiMakeEwire, ClosedChainsAndAcornsCloseTheirRing) {
  BODY* triangle = makeTriangleWire();
  COEDGE* first = triangle->lump()->shell()->wire()->coedge();
  // With three coedges the ring closes when the third is both the first one's previous and the one
  // whose next is the first. In an open chain both links would be null.
  EXPECT_EQ(first->previous(), first->next()->next());
  EXPECT_EQ(first->next()->next()->next(), first);
  BODY* acorn = makeAcorn();
  COEDGE* only = acorn->lump()->shell()->wire()->coedge();
  // An acorn is the smallest closed wire: one edge without a curve, whose two ends are the same
  // vertex, and one coedge that is its own next.
  EXPECT_EQ(only->next(), only);
  EXPECT_EQ(only->edge()->geometry(), nullptr);
  EXPECT_EQ(only->start(), only->end());
  api_del_entity(triangle);
  api_del_entity(acorn);
  EXPECT_EQ(live_entity_count(), 0);
}

TEST(ApiMakeEwire, EdgesThatCannotFormAWireFailAndChangeNothing) {
  VERTEX* a = at(0, 0, 0);
  VERTEX* b = at(1, 0, 0);
  EDGE* free = TopologyBuilder::line(a, b);
  EDGE* apart = TopologyBuilder::line(at(5, 0, 0), at(6, 0, 0));
  BODY* block = makeUnitBlock();
  // This edge already belongs to a loop of the block, so taking it into a wire would tie two
  // bodies together.
  EDGE* used = block->lump()->shell()->face()->loop()->start()->edge();
  struct BadCase {
    const char* name;
    std::vector<EDGE*> edges;
    veltorv::ApiError error;
  };
  // In the Null and Twice cases the first entry is a good edge, so a call that attached edges as
  // it went would leave a coedge on free. Empty is an argument error and not a null input,
  // although data() of an empty vector may be null.
  const BadCase cases[] = {{"Disconnected", {free, apart}, veltorv::ApiError::BadArgument},
                           {"AlreadyInABody", {used}, veltorv::ApiError::BadArgument},
                           {"Twice", {free, free}, veltorv::ApiError::BadArgument},
                           {"Null", {free, nullptr}, veltorv::ApiError::NullInput},
                           {"Empty", {}, veltorv::ApiError::BadArgument}};
  const std::string blockBefore = modelText(block);
  // Counted once, after all the inputs exist, so that every case is held to the same number and a
  // leftover from one case also shows in the next.
  const int entitiesBefore = live_entity_count();
  for (const BadCase& c : cases) {
    SCOPED_TRACE(c.name);
    BODY* body = nullptr;
    // A copy is needed because the case is const and the call takes a pointer to non-const edge
    // pointers.
    std::vector<EDGE*> edges = c.edges;
    const outcome result = api_make_ewire(static_cast<int>(edges.size()), edges.data(), body);
    EXPECT_EQ(result.error_number(), veltorv::error_number(c.error));
    EXPECT_EQ(body, nullptr);
    EXPECT_EQ(free->coedge(), nullptr);
    EXPECT_EQ(live_entity_count(), entitiesBefore);
  }
  EXPECT_EQ(modelText(block), blockBefore);
  // The two edges never got into a body, so no body deletion reaches them and they are given up
  // one by one. The count of 0 below shows that their vertices go with them.
  free->lose();
  apart->lose();
  api_del_entity(block);
  EXPECT_EQ(live_entity_count(), 0);
}

// --- api_mk_by_faces -----------------------------------------------------------------------

TEST(ApiMkByFaces, LooseFacesBecomeOneSheetInTheGivenOrder) {
  BODY* sheet = makeSquareSheet();
  FACE* face = sheet->lump()->shell()->face();
  BODY* second = makeSheetWithHole();
  FACE* holed = second->lump()->shell()->face();
  // The face made second is put first, so the order checked below can come from the array and not
  // from the order of creation.
  FACE* faces[2] = {holed, face};
  BODY* made = nullptr;
  ASSERT_TRUE(api_mk_by_faces(nullptr, 2, faces, made).ok());
  EXPECT_EQ(made->lump()->shell()->face(), holed);
  EXPECT_EQ(holed->next(), face);
  EXPECT_EQ(face->shell(), made->lump()->shell());
  // The bodies they came from are left empty.
  EXPECT_EQ(sheet->lump()->shell()->face(), nullptr);
  const std::vector<Fault> faults = checkBody(made);
  EXPECT_TRUE(faults.empty()) << describe(faults);
  OcctBody shape(made);
  // The area of both faces together, measured on the converted shape, which also shows that the
  // faces kept their geometry while changing bodies.
  EXPECT_NEAR(shape.area(), 9.0, 1e-9);
  // Losing its face does not delete a source body: its lump and shell remain, so all three bodies
  // have to be deleted.
  for (BODY* b : {sheet, second, made}) api_del_entity(b);
  EXPECT_EQ(live_entity_count(), 0);
}

TEST(ApiMkByFaces, AFaceTakenFromABlockGetsEdgesAndVerticesOfItsOwn) {
  BODY* block = makeUnitBlock();
  FACE* face = block->lump()->shell()->face();
  const int verticesBefore = live_entity_count("vertex");
  BODY* made = nullptr;
  FACE* faces[1] = {face};
  // The block has 12 edges and 8 vertices. The face taken out has four of each on its border, and
  // the five faces left behind still need them, so the call duplicates them: 12 + 4 = 16 edges and
  // 8 + 4 = 12 vertices.
  ASSERT_TRUE(api_mk_by_faces(nullptr, 1, faces, made).ok());
  // Four edges and four vertices were shared with the faces left behind.
  EXPECT_EQ(live_entity_count("edge"), 16);
  EXPECT_EQ(live_entity_count("vertex"), verticesBefore + 4);
  // Both are open (the face keeps its single side) and otherwise sound.
  for (BODY* b : {made, block}) {
    for (const Fault& f : checkBody(b)) EXPECT_EQ(f.kind, BodyFault::OpenSolid) << describe({f});
  }
  ENTITY_LIST blockEdges;
  api_get_edges(block, blockEdges);
  ENTITY_LIST sheetEdges;
  api_get_edges(made, sheetEdges);
  // A negative lookup means that the entity is not in the list, so no edge of the sheet is also an
  // edge of the block.
  for (int i = 0; i < sheetEdges.count(); ++i) EXPECT_LT(blockEdges.lookup(sheetEdges[i]), 0);
  api_del_entity(block);
  // Checked again once the block is gone: an entity still shared with the block would now be dead
  // and show up as another kind of fault.
  for (const Fault& f : checkBody(made)) EXPECT_EQ(f.kind, BodyFault::OpenSolid) << describe({f});
  api_del_entity(made);
  EXPECT_EQ(live_entity_count(), 0);
}

TEST(ApiMkByFaces, AFailedBlockPutsTheFaceBackInItsBlock) {
  BODY* block = makeUnitBlock();
  const std::string before = modelText(block);
  const int entitiesBefore = live_entity_count();
  FACE* faces[1] = {block->lump()->shell()->face()};
  runFailingBlock([&] {
    // The pointer stays local to the work, because the body it names does not outlive the
    // rollback.
    BODY* made = nullptr;
    check_outcome(api_mk_by_faces(nullptr, 1, faces, made));
  });
  // The rollback has to undo three things together: the new body, the duplicated edges and
  // vertices, and the move of the face out of its shell. The text covers the block and the count
  // covers the rest.
  EXPECT_EQ(modelText(block), before);
  EXPECT_EQ(live_entity_count(), entitiesBefore);
  EXPECT_TRUE(checkBody(block).empty());
  api_del_entity(block);
}

TEST(ApiMkByFaces, AddingToABodyPutsTheFacesInItsFirstShell) {
  BODY* target = makeSquareSheet();
  BODY* other = makeSquareSheet();
  FACE* faces[1] = {other->lump()->shell()->face()};
  BODY* made = nullptr;
  ASSERT_TRUE(api_mk_by_faces(target, 1, faces, made).ok());
  // With a target given, no new body is made and the target itself is handed back.
  EXPECT_EQ(made, target);
  ENTITY_LIST found;
  api_get_faces(target, found);
  EXPECT_EQ(found.count(), 2);
  // The added face comes ahead of the one the shell already held, so code that relies on the first
  // face of a body sees a different one after this call.
  EXPECT_EQ(found[0], faces[0]);
  api_del_entity(target);
  api_del_entity(other);
  EXPECT_EQ(live_entity_count(), 0);
}

// --- api_make_edge_from_curve --------------------------------------------------------------

TEST(ApiMakeEdgeFromCurve, BoundedCurvesGetVerticesAtTheirEnds) {
  straight line(VELposition(0, 0, 0), VELunit_vector(0, 0, 1));
  // The limits become the parameter range of the edge. The direction is a unit vector from the
  // origin, so parameters 1 and 4 are the points z = 1 and z = 4.
  line.limit(VELinterval(1.0, 4.0));
  EDGE* edge = nullptr;
  ASSERT_TRUE(api_make_edge_from_curve(line, edge).ok());
  EXPECT_TRUE(same_point(edge->start_pos(), VELposition(0, 0, 1)));
  EXPECT_TRUE(same_point(edge->end_pos(), VELposition(0, 0, 4)));
  EXPECT_EQ(edge->param_range(), VELinterval(1.0, 4.0));
  // Compares addresses, not values: the edge must hold a curve of its own, since the line here is
  // a local variable that ends with the test.
  EXPECT_NE(&edge->geometry()->equation(), static_cast<const curve*>(&line));
  const ellipse circle(VELposition(0, 0, 0), VELunit_vector(0, 0, 1), VELvector(2, 0, 0));
  EDGE* closed = nullptr;
  ASSERT_TRUE(api_make_edge_from_curve(circle, closed).ok());
  // A full circle ends where it starts, so it gets one vertex for both ends. Its radius is 2,
  // which makes the length 2 * pi * 2 = 4 * pi.
  EXPECT_EQ(closed->start(), closed->end());
  EXPECT_NEAR(closed->length(), 4 * kPi, 1e-9);
  // An endless line makes no edge.
  EDGE* none = nullptr;
  EXPECT_EQ(api_make_edge_from_curve(straight(), none).error_number(),
            veltorv::error_number(veltorv::ApiError::BadArgument));
  EXPECT_EQ(none, nullptr);
  edge->lose();
  closed->lose();
  EXPECT_EQ(live_entity_count(), 0);
}

// --- api_copy_body -------------------------------------------------------------------------

TEST(ApiCopyBody, TheCopyIsNewThroughoutAndCarriesGeometryAndAttributes) {
  // The makers cover a plain solid, a closed curved one, spline geometry, an edge shared by two
  // blocks and a wire. The triangle wire has no faces, which is why the attribute steps are
  // guarded by faces.count().
  for (BODY* (*make)() : {makeUnitBlock, makeFullCylinder, makeSplineBand, makeBlocksSharingEdge, makeTriangleWire}) {
    BODY* body = make();
    ENTITY_LIST faces;
    api_get_faces(body, faces);
    if (faces.count() > 0) api_add_generic_named_attribute(faces[0], "label", 42);
    BODY* copy = nullptr;
    ASSERT_TRUE(api_copy_body(body, copy).ok());
    ASSERT_NE(copy, nullptr);
    // Equal text means equal structure and values in the same order. The later steps rely on this
    // when they take the first face of the copy as the partner of the labelled one.
    EXPECT_EQ(modelText(copy), modelText(body));
    ENTITY_LIST originals;
    ENTITY_LIST copies;
    for (auto list : {api_get_faces, api_get_edges, api_get_vertices, api_get_coedges}) {
      list(body, originals);
      list(copy, copies);
    }
    EXPECT_EQ(originals.count(), copies.count());
    // Equal text alone would also hold if the copy pointed at the original's entities, so each one
    // is looked up to show that it is new.
    for (int i = 0; i < copies.count(); ++i) EXPECT_LT(originals.lookup(copies[i]), 0);
    if (faces.count() > 0) {
      ENTITY_LIST copiedFaces;
      api_get_faces(copy, copiedFaces);
      ATTRIB_GEN_NAME* label = nullptr;
      api_find_named_attribute(copiedFaces[0], "label", label);
      ASSERT_TRUE(is_ATTRIB_GEN_INTEGER(label));
      EXPECT_EQ(static_cast<ATTRIB_GEN_INTEGER*>(label)->value(), 42);
      EXPECT_NE(static_cast<FACE*>(copiedFaces[0])->geometry(), static_cast<FACE*>(faces[0])->geometry());
    }
    EXPECT_TRUE(checkBody(copy).empty()) << describe(checkBody(copy));
    // Deleting the copy leaves the original as it was.
    const std::string before = modelText(body);
    api_del_entity(copy);
    EXPECT_EQ(modelText(body), before);
    api_del_entity(body);
    EXPECT_EQ(live_entity_count(), 0);
  }
}

TEST(ApiCopyBody, AttributesThatStayBehindAreNotCopied) {
  BODY* body = makeUnitBlock();
  FACE* face = body->lump()->shell()->face();
  // The two attributes differ in the last argument alone, the copy action, so a difference between
  // them in the copy can come from nothing else.
  api_add_generic_named_attribute(face, "kept", 1, SplitKeep, MergeKeepKept, TransIgnore, CopyKeep);
  api_add_generic_named_attribute(face, "carried", 2, SplitKeep, MergeKeepKept, TransIgnore, CopyCopy);
  BODY* copy = nullptr;
  ASSERT_TRUE(api_copy_body(body, copy).ok());
  FACE* copiedFace = copy->lump()->shell()->face();
  ATTRIB_GEN_NAME* found = nullptr;
  api_find_named_attribute(copiedFace, "kept", found);
  EXPECT_EQ(found, nullptr);
  api_find_named_attribute(copiedFace, "carried", found);
  EXPECT_NE(found, nullptr);
  api_find_named_attribute(face, "kept", found);
  EXPECT_NE(found, nullptr);
  api_del_entity(copy);
  api_del_entity(body);
  EXPECT_EQ(live_entity_count(), 0);
}

TEST(ApiCopyBody, SharedSurfacesStaySharedInTheCopy) {
  // One surface entity is given to both faces, where separate but equal planes would hide whether
  // sharing survives.
  SURFACE* plane = new PLANE(VELposition(0, 0, 0), VELunit_vector(0, 0, 1));
  auto square = [&](double x) {
    VERTEX* v[4] = {at(x, 0, 0), at(x + 1, 0, 0), at(x + 1, 1, 0), at(x, 1, 0)};
    std::vector<EdgeUse> uses;
    // The remainder closes the square: for i = 3 the edge runs from v[3] back to v[0].
    for (int i = 0; i < 4; ++i) uses.emplace_back(TopologyBuilder::line(v[i], v[(i + 1) % 4]));
    return TopologyBuilder::face(plane, FORWARD, {uses});
  };
  BODY* body = TopologyBuilder::body({square(0), square(3)}, true);
  EXPECT_EQ(plane->use_count(), 2);
  BODY* copy = nullptr;
  ASSERT_TRUE(api_copy_body(body, copy).ok());
  FACE* first = copy->lump()->shell()->face();
  // Sharing is kept within the copy but not across to the original: both copied faces name one new
  // surface, used twice, and not the plane they came from.
  EXPECT_EQ(first->geometry(), first->next()->geometry());
  EXPECT_NE(first->geometry(), plane);
  EXPECT_EQ(first->geometry()->use_count(), 2);
  api_del_entity(body);
  // The copy's surface must live on after the original body is gone, and the final count of 0
  // shows that it goes with its last user.
  EXPECT_NE(live_entity(first->geometry()), nullptr);
  api_del_entity(copy);
  EXPECT_EQ(live_entity_count(), 0);
}

TEST(ApiCopyBody, AFailedCopyLeavesNothingBehind) {
  BODY* body = makeFullCylinder();
  const int entitiesBefore = live_entity_count();
  // Forces a failure in a function that api_copy_body depends on, which no ordinary input would
  // bring about.
  test_hook_fail_api_function("api_copy_entity", veltorv::error_number(veltorv::ApiError::Failed));
  BODY* copy = nullptr;
  EXPECT_FALSE(api_copy_body(body, copy).ok());
  // Cleared before the null call below, so that its failure is due to the null body and not to the
  // hook.
  test_hook_clear_failures();
  EXPECT_EQ(copy, nullptr);
  EXPECT_EQ(live_entity_count(), entitiesBefore);
  EXPECT_FALSE(api_copy_body(nullptr, copy).ok());
  api_del_entity(body);
}

}  // namespace
