// The repair utilities' body-level operations and the separations of bodies whose shells or
// lumps touch in overlapping vertices, on blocks, sheets and wires that need them.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "qirobase/QIRODynamicArray.h"
#include "qirobase/QIROValue.h"
#include "qirotorvbase/Tv_OptionDoc.h"
#include "support/kernel/BodyFixtures.h"
#include "support/kernel/TopologyBuilder.h"
#include "support/kernel/TopologyLists.h"
#include "tplgy/tv_bodytag.h"
#include "tplgy/tv_cocoontag.h"
#include "tplgy/tv_tagwalk.h"
#include "util/QIROtvrepairutils.h"
#include "util/tv_kernelblock.h"
#include "veltorv/ATTRIB_GEN_INTEGER.h"
#include "veltorv/BODY.h"
#include "veltorv/EDGE.h"
#include "veltorv/ENTITY_LIST.h"
#include "veltorv/FACE.h"
#include "veltorv/LUMP.h"
#include "veltorv/SHELL.h"
#include "veltorv/VELGROUP.h"
#include "veltorv/VERTEX.h"
#include "veltorv/api_collection.h"
#include "veltorv/api_entity.h"
#include "veltorv/api_named_attrib.h"
#include "veltorv/api_test_hooks.h"
#include "veltorv/error_system.h"
#include "veltorv/api_topology.h"
#include "veltorv/option_header.h"
#include "xtorv2k/tplgy/tplgy_test_kit.h"
#include "xtorv2k/util/healing_test_kit.h"

namespace {

using xtorv::test::TopologyBuilder;
using xtorv2k::test::isSound;
using xtorv2k::test::judge;
using xtorv2k::test::tag;

class RepairUtils : public xtorv2k::test::HealingTest {};

// The bits of i choose the corner: bit 0 moves it in x, bit 1 in y, bit 2 in z, so corner 5 is (x0
// + 1, 0, 1). Each face lists its corners so that its normal points out of the block: 0, 2, 3, 1
// turns about -z at the bottom.
std::vector<FACE*> blockAt(double x0) {
  std::vector<VELposition> p;
  for (int i = 0; i < 8; ++i) p.emplace_back(x0 + ((i & 1) ? 1 : 0), (i & 2) ? 1 : 0, (i & 4) ? 1 : 0);
  return TopologyBuilder::polyhedron(p, {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}});
}

// Two unit blocks starting at x = 0 and x = second, as two lumps, or as two shells of one lump.
BODY* twoBlocks(double second, bool oneLump) {
  // Each block is made from its own corners. With second = 1.0 the blocks meet in the plane x = 1,
  // where four corners of one coincide with four of the other without being shared.
  BODY* body = TopologyBuilder::bodyOfLumps({blockAt(0.0), blockAt(second)});
  if (oneLump) {
    LUMP* first = body->lump();
    LUMP* other = first->next();
    SHELL* moved = other->shell();
    // The second shell is chained behind the first and told its new lump. The emptied lump is then
    // cut off from shell, chain and body before it is lost, so that it no longer leads to anything
    // still in use.
    first->shell()->set_next(moved, true);
    moved->set_lump(first, true);
    other->set_shell(nullptr, true);
    first->set_next(nullptr, true);
    other->set_body(nullptr, true);
    other->lose();
  }
  return body;
}

// Takes any kernel lister of this signature, such as api_get_faces or api_get_shells, and counts
// the live entries it found. The lister's outcome is not looked at.
int countOf(ENTITY* e, outcome (*lister)(ENTITY*, ENTITY_LIST&)) {
  ENTITY_LIST list;
  lister(e, list);
  return list.iteration_count();
}

// Only shells within one lump are taken apart, and only where they touch: touching shells give one
// new body, shells two units apart give none, and touching blocks held as two lumps are left
// alone.
TEST_F(RepairUtils, ShellsThatTouchMoveIntoBodiesOfTheirOwn) {
  struct Case {
    const char* name;
    double second;  // where the second block starts
    bool oneLump;
    int made;
  };
  const Case cases[] = {{"Touching", 1.0, true, 1}, {"Apart", 3.0, true, 0}, {"TouchingLumps", 1.0, false, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BODY* body = twoBlocks(c.second, c.oneLump);
    // Gives the body an attribute, so that the body split off can be tested for carrying one as
    // well.
    api_add_generic_named_attribute(body, "ATTRIB_XTORV_ALIAS", "pair");
    ENTITY_LIST bodies, made;
    bodies.add(body);
    ASSERT_TRUE(xtorv2k::detail::inApiBlock([&] { QIROTvRepairUtils::tv_separate_shells(bodies, made); }));
    ASSERT_EQ(made.iteration_count(), c.made);
    if (c.made == 1) {
      BODY* piece = static_cast<BODY*>(made[0]);
      // The old body keeps one shell and the new one has the six faces of a block. Volumes of 1.0
      // each show that the two blocks were divided whole.
      EXPECT_EQ(countOf(body, api_get_shells), 1);
      EXPECT_EQ(countOf(piece, api_get_faces), 6);
      EXPECT_NEAR(judge(body).volume, 1.0, 1e-9);
      EXPECT_NEAR(judge(piece).volume, 1.0, 1e-9);
      EXPECT_NE(piece->attrib(), nullptr);
      api_del_entity(piece);
    }
    api_del_entity(body);
  }
}

// Lumps that lie apart leave both the list and the body as they were. Touching lumps are split,
// and the new body is added to the caller's list behind the old one, which keeps its place.
TEST_F(RepairUtils, LumpsThatTouchAreSeparatedIntoAMarkedGroup) {
  BODY* apart = twoBlocks(3.0, false);
  ENTITY_LIST untouched;
  untouched.add(apart);
  QIROTvRepairUtils::SeparateLumpsIfOTV(untouched);
  EXPECT_EQ(untouched.iteration_count(), 1);
  EXPECT_EQ(countOf(apart, api_get_lumps), 2);
  api_del_entity(apart);

  BODY* touching = twoBlocks(1.0, false);
  ENTITY_LIST bodies;
  bodies.add(touching);
  QIROTvRepairUtils::SeparateLumpsIfOTV(bodies);
  ASSERT_EQ(bodies.iteration_count(), 2);
  BODY* piece = static_cast<BODY*>(bodies[1]);
  EXPECT_EQ(countOf(touching, api_get_lumps), 1);
  EXPECT_EQ(countOf(piece, api_get_lumps), 1);
  ENTITY_LIST groups;
  // The group is reached from the new body and must hold two members.
  api_ct_return_groups(piece, groups);
  ASSERT_EQ(groups.iteration_count(), 1);
  ENTITY_LIST members;
  api_ct_return_ents(static_cast<VELGROUP*>(groups[0]), members);
  EXPECT_EQ(members.iteration_count(), 2);
  ATTRIB_GEN_NAME* mark = nullptr;
  ASSERT_TRUE(api_find_named_attribute(groups[0], "ATTRIB_XTORV_SEPARATED_BODIES", mark).ok());
  // The lookup gives the general attribute type, so the kind is checked before the cast to the
  // integer attribute.
  ASSERT_TRUE(mark != nullptr && is_ATTRIB_GEN_INTEGER(mark));
  EXPECT_EQ(static_cast<ATTRIB_GEN_INTEGER*>(mark)->value(), 1);
  // The group is given up first, while both of its members still exist.
  api_ct_lose_group(static_cast<VELGROUP*>(groups[0]));
  api_del_entity(piece);
  api_del_entity(touching);
}

TEST_F(RepairUtils, ShellsAndLumpsGoIntoBodiesOfTheirOwnAndNoneIsLost) {
  // Two blocks as two shells of one lump or as two lumps: either way the body keeps the first
  // block in its one lump and shell, and the second comes back as a body of its own.
  for (bool oneLump : {true, false}) {
    SCOPED_TRACE(oneLump ? "Shells" : "Lumps");
    BODY* body = twoBlocks(3.0, oneLump);
    // The call is given a separate variable, so that the comparison with same afterwards shows
    // whether it exchanged the caller's tag.
    Tv_BodyTag* same = tag<Tv_BodyTag>(body);
    Tv_BodyTag* held = same;
    QIRODynamicArray<Tv_BodyTag*> made;
    ASSERT_TRUE(QIROTvRepairUtils::SeparateShellsAndLumps(held, made));
    EXPECT_EQ(held, same);
    ASSERT_EQ(made.size(), 1);
    BODY* piece = xtorv2k::detail::asEntity<BODY>(made[0]);
    for (BODY* b : {body, piece}) {
      EXPECT_EQ(countOf(b, api_get_lumps), 1);
      EXPECT_EQ(countOf(b, api_get_shells), 1);
      EXPECT_EQ(countOf(b, api_get_faces), 6);
      EXPECT_NEAR(judge(b).volume, 1.0, 1e-9);
      EXPECT_TRUE(isSound(b));
    }
    api_del_entity(piece);
    api_del_entity(body);
  }
}

TEST_F(RepairUtils, SeparationPassesOverWiresAndFailsWholly) {
  QIRODynamicArray<Tv_BodyTag*> made;
  Tv_BodyTag* none = nullptr;
  // A null tag is a failure, unlike the wire below, which counts as done.
  EXPECT_FALSE(QIROTvRepairUtils::SeparateShellsAndLumps(none, made));

  // A wire body is no business of the separation: true, even where the separation would fail,
  // and untouched.
  BODY* wire = xtorv::test::makeTriangleWire();
  Tv_BodyTag* wireTag = tag<Tv_BodyTag>(wire);
  // The true result under this forced failure shows that a wire never depends on the shell
  // separation. The hook is cleared at once so that later kernel calls run normally.
  test_hook_fail_api_function("separate_body_shells", veltorv::error_number(veltorv::ApiError::Failed));
  EXPECT_TRUE(QIROTvRepairUtils::SeparateShellsAndLumps(wireTag, made));
  test_hook_clear_failures();
  EXPECT_EQ(made.size(), 0);
  EXPECT_EQ(countOf(wire, api_get_edges), 3);
  api_del_entity(wire);

  // When the lumps cannot be separated the shells' separation is undone too and no body is
  // handed out.
  BODY* body = twoBlocks(3.0, true);
  Tv_BodyTag* held = tag<Tv_BodyTag>(body);
  test_hook_fail_api_function("separate_body_lumps", veltorv::error_number(veltorv::ApiError::Failed));
  EXPECT_FALSE(QIROTvRepairUtils::SeparateShellsAndLumps(held, made));
  test_hook_clear_failures();
  EXPECT_EQ(made.size(), 0);
  EXPECT_EQ(countOf(body, api_get_lumps), 1);
  EXPECT_EQ(countOf(body, api_get_shells), 2);
  EXPECT_NEAR(judge(body).volume, 2.0, 1e-9);
  api_del_entity(body);
}

// Null counts as empty but not as open. A wire is not empty although it has no faces, and a block
// is not a small wire because it is no wire at all.
TEST_F(RepairUtils, ShapeTestsOfBodies) {
  BODY* block = xtorv::test::makeUnitBlock();
  BODY* sheet = xtorv::test::makeSquareSheet();
  BODY* wire = xtorv::test::makeTriangleWire();
  EXPECT_TRUE(QIROTvRepairUtils::isEmpty(nullptr));
  EXPECT_FALSE(QIROTvRepairUtils::isEmpty(block));
  EXPECT_FALSE(QIROTvRepairUtils::isEmpty(wire));
  EXPECT_FALSE(QIROTvRepairUtils::isOpenBody(nullptr));
  EXPECT_FALSE(QIROTvRepairUtils::isOpenBody(block));
  EXPECT_TRUE(QIROTvRepairUtils::isOpenBody(sheet));
  EXPECT_FALSE(QIROTvRepairUtils::isWireSmall(tag<Tv_BodyTag>(wire)));
  EXPECT_FALSE(QIROTvRepairUtils::isWireSmall(tag<Tv_BodyTag>(block)));
  EXPECT_FALSE(QIROTvRepairUtils::needsTrimming(xtorv::test::firstFace(block)));
  for (BODY* b : {block, sheet, wire}) api_del_entity(b);

  // One wire edge: small up to Gk_Def::FuzzPos (1e-6 here).
  for (double length : {1e-6, 1e-3}) {
    SCOPED_TRACE(length);
    EDGE* edges[1] = {TopologyBuilder::line(TopologyBuilder::vertex({0, 0, 0}), TopologyBuilder::vertex({length, 0, 0}))};
    BODY* one = nullptr;
    ASSERT_TRUE(api_make_ewire(1, edges, one).ok());
    EXPECT_EQ(QIROTvRepairUtils::isWireSmall(tag<Tv_BodyTag>(one)), length <= 1e-6);
    api_del_entity(one);
  }
}

// Both properties are checked because they belong together: a double-sided face also has to say
// where the material lies, and BOTH_OUTSIDE says it is on neither side.
TEST_F(RepairUtils, OneSidedFacesBecomeDoubleSided) {
  BODY* block = xtorv::test::makeUnitBlock();
  QIROTvRepairUtils::makeDoubleSided(block);
  ENTITY_LIST faces;
  api_get_faces(block, faces);
  for (int i = 0; i < faces.count(); ++i) {
    EXPECT_EQ(static_cast<FACE*>(faces[i])->sides(), DOUBLE_SIDED);
    EXPECT_EQ(static_cast<FACE*>(faces[i])->cont(), BOTH_OUTSIDE);
  }
  api_del_entity(block);
}

TEST_F(RepairUtils, SmoothSplineVertexMergeOptionIsPutBack) {
  option_header* merge = find_option("merge_spline_vertex");
  ASSERT_NE(merge, nullptr);
  // Both values are tried, since a merge that left the option at one fixed value would pass with
  // one of them and fail with the other.
  for (int before : {0, 1}) {
    SCOPED_TRACE(before);
    merge->set(before);
    Tv_CocoonTag cocoon;
    cocoon.addBody(tag<Tv_BodyTag>(xtorv::test::makeBlockWithSplitTop()));
    ASSERT_TRUE(xtorv2k::detail::inApiBlock([&] { QIROTvRepairUtils::mergeC1Edges(&cocoon); }));
    EXPECT_EQ(merge->count(), before);
    // The bodies are read from the cocoon after the merge, so the test checks and deletes what it
    // holds then.
    for (Tv_BodyTag* body : cocoon.getBodies()) {
      EXPECT_TRUE(isSound(xtorv2k::detail::asEntity<BODY>(body)));
      api_del_entity(xtorv2k::detail::asEntity<BODY>(body));
    }
  }
}

TEST_F(RepairUtils, WireSplitsAndDuplicateVerticesOnlyWhereAsked) {
  // A block with a near duplicate corner: nothing without the flag; with it, the duplicate goes
  // and nothing is split (the block is no wire).
  for (bool removeDuplicates : {false, true}) {
    SCOPED_TRACE(removeDuplicates);
    BODY* block = xtorv2k::test::blockWithShortEdge(1e-7);
    ASSERT_TRUE(xtorv2k::detail::inApiBlock([&] { QIROTvRepairUtils::splitWireBody(tag<Tv_BodyTag>(block), removeDuplicates); }));
    // A block has 8 corners and the near duplicate makes 9. The short edge of 1e-7 joins that
    // pair, so removing the duplicate brings the count back to 8.
    EXPECT_EQ(countOf(block, api_get_vertices), removeDuplicates ? 8 : 9);
    api_del_entity(block);
  }
}

}  // namespace
