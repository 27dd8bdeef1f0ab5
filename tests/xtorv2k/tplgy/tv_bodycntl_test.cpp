// Loose faces grouped into one body with a shell per group of faces joined through shared
// edges; the cocoon of the control.
#include <vector>

#include <gtest/gtest.h>

#include "support/kernel/BodyChecker.h"
#include "support/kernel/BodyFixtures.h"
#include "support/kernel/EntityOwner.h"
#include "tplgy/tv_bodycntl.h"
#include "tplgy/tv_bodytag.h"
#include "tplgy/tv_facetag.h"
#include "veltorv/BODY.h"
#include "veltorv/ENTITY_LIST.h"
#include "veltorv/FACE.h"
#include "veltorv/LUMP.h"
#include "veltorv/SHELL.h"
#include "veltorv/api_topology.h"
#include "veltorv/entity_registry.h"
#include "xtorv2k/tplgy/tplgy_test_kit.h"

namespace xtorv2k::test {
namespace {

// Checks how createFromFaceData gathers loose faces into bodies and how controls share a cocoon.
// The grouping tests take faces from fixture bodies, hand them over as tags, then read the bodies
// back from the cocoon and compare shells by face pointer, so order counts as well as membership.
// Ownership runs through the fixture: donors and made bodies are registered with it, and TearDown
// deletes them before it compares the live entity count with the one SetUp took.
class BodyCntl : public CachesEmpty, protected xtorv::test::EntityOwner {
protected:
  void SetUp() override {
    CachesEmpty::SetUp();
    liveBefore_ = live_entity_count();
  }
  void TearDown() override {
    // The registered entities must go before the count below, or they would be reported as left
    // over.
    deleteOwned();
    CachesEmpty::TearDown();
    EXPECT_EQ(live_entity_count(), liveBefore_);
  }

  // The faces of the body, taken out of its shells (the emptied body stays the test's).
  std::vector<FACE*> looseFacesOf(BODY* body) {
    ownOldest(body);
    // The faces are listed before the shells are emptied, because they are reached through those
    // shells.
    ENTITY_LIST listed;
    api_get_faces(body, listed);
    std::vector<FACE*> faces;
    for (int i = 0; i < listed.count(); ++i) faces.push_back(static_cast<FACE*>(listed[i]));
    // Only the first lump is walked, so the body given must hold its faces in one lump.
    for (SHELL* shell = body->lump()->shell(); shell != nullptr; shell = shell->next()) shell->set_face(nullptr);
    for (FACE* face : faces) {
      // With shell and sibling links cleared, the faces of one block hang together only through
      // their shared edges, which is the link the grouping has to follow.
      face->set_shell(nullptr);
      face->set_next(nullptr);
    }
    return faces;
  }

  static QIRODynamicArray<Tv_FaceTag*> tags(const std::vector<FACE*>& faces) {
    QIRODynamicArray<Tv_FaceTag*> array;
    for (FACE* face : faces) array.append(reinterpret_cast<Tv_FaceTag*>(face));
    return array;
  }

  // The made bodies of the cocoon, each the test's to delete.
  std::vector<BODY*> madeBodies(const Tv_BodyCntl& control) {
    std::vector<BODY*> bodies;
    for (Tv_BodyTag* tag : control.getCocoon()->getBodies()) bodies.push_back(own(reinterpret_cast<BODY*>(tag)));
    return bodies;
  }

  static std::vector<std::vector<FACE*>> shellsOf(const BODY* body) {
    std::vector<std::vector<FACE*>> shells;
    // Shells of different lumps land in one flat list, so tests that care about lumps look at
    // lump()->next() themselves.
    for (LUMP* lump = body->lump(); lump != nullptr; lump = lump->next()) {
      for (SHELL* shell = lump->shell(); shell != nullptr; shell = shell->next()) {
        shells.emplace_back();
        for (FACE* face = shell->face(); face != nullptr; face = face->next()) shells.back().push_back(face);
      }
    }
    return shells;
  }

private:
  int liveBefore_ = 0;
};

TEST_F(BodyCntl, NoSeedLeavesTheCocoonAsItWas) {
  Tv_BodyCntl control;
  BODY* held = own(xtorv::test::makeSquareSheet());
  control.getCocoon()->addBody(reinterpret_cast<Tv_BodyTag*>(held));
  BODY* block = own(xtorv::test::makeUnitBlock());
  ENTITY_LIST inShells;
  api_get_faces(block, inShells);
  std::vector<FACE*> faces;
  for (int i = 0; i < inShells.count(); ++i) faces.push_back(static_cast<FACE*>(inShells[i]));
  // Three ways to give no face to start from: an empty list, faces still held by the block's
  // shells, and a lone null. The control is reused, so the held body must survive all three calls.
  for (const std::vector<FACE*>& given : {std::vector<FACE*>(), faces, std::vector<FACE*>{nullptr}}) {
    control.createFromFaceData(tags(given), false);
    ASSERT_EQ(control.getCocoon()->getBodies().size(), 1);
    EXPECT_EQ(control.getCocoon()->getBodies()[0], reinterpret_cast<Tv_BodyTag*>(held));
  }
}

TEST_F(BodyCntl, ConnectedFacesShareAShellAndPullInTheirNeighbours) {
  std::vector<FACE*> block = looseFacesOf(xtorv::test::makeUnitBlock());
  Tv_BodyCntl control;
  BODY* before = own(xtorv::test::makeSquareSheet());
  control.getCocoon()->addBody(reinterpret_cast<Tv_BodyTag*>(before));
  // One face given: its five neighbours join it through their shared edges.
  control.createFromFaceData(tags({block[2]}), false);
  const std::vector<BODY*> bodies = madeBodies(control);
  // The sheet put in beforehand is no longer listed: a new result replaces the cocoon's bodies.
  ASSERT_EQ(bodies.size(), 1u);
  const std::vector<std::vector<FACE*>> shells = shellsOf(bodies[0]);
  ASSERT_EQ(shells.size(), 1u);
  EXPECT_EQ(shells[0].size(), 6u);
  EXPECT_EQ(shells[0][0], block[2]);
  EXPECT_EQ(bodies[0]->lump()->next(), nullptr);
  EXPECT_TRUE(xtorv::test::checkBody(bodies[0]).empty()) << xtorv::test::describe(xtorv::test::checkBody(bodies[0]));
}

TEST_F(BodyCntl, UnconnectedGroupsGetShellsOfOneLumpInSeedOrder) {
  std::vector<FACE*> first = looseFacesOf(xtorv::test::makeSquareSheet());
  std::vector<FACE*> second = looseFacesOf(xtorv::test::makeSheetWithHole());
  Tv_BodyCntl control;
  // The sheet made later is given first, so the shell order can only follow the input; the null
  // between the two adds no shell.
  control.createFromFaceData(tags({second[0], nullptr, first[0]}), false);
  const std::vector<BODY*> bodies = madeBodies(control);
  ASSERT_EQ(bodies.size(), 1u);
  const std::vector<std::vector<FACE*>> shells = shellsOf(bodies[0]);
  ASSERT_EQ(shells.size(), 2u);
  EXPECT_EQ(shells[0], std::vector<FACE*>{second[0]});
  EXPECT_EQ(shells[1], std::vector<FACE*>{first[0]});
  EXPECT_EQ(bodies[0]->lump()->next(), nullptr);
}

TEST_F(BodyCntl, SeparatingGivesEveryShellABodyOfItsOwn) {
  std::vector<FACE*> first = looseFacesOf(xtorv::test::makeSquareSheet());
  std::vector<FACE*> second = looseFacesOf(xtorv::test::makeSheetWithHole());
  Tv_BodyCntl control;
  // With false two unconnected faces share one body as two shells, as in the test above; true
  // gives two bodies, again in input order.
  control.createFromFaceData(tags({first[0], second[0]}), true);
  const std::vector<BODY*> bodies = madeBodies(control);
  ASSERT_EQ(bodies.size(), 2u);
  for (BODY* body : bodies) {
    EXPECT_EQ(shellsOf(body).size(), 1u);
    EXPECT_EQ(body->lump()->next(), nullptr);
  }
  EXPECT_EQ(shellsOf(bodies[0])[0], std::vector<FACE*>{first[0]});
  EXPECT_EQ(shellsOf(bodies[1])[0], std::vector<FACE*>{second[0]});
}

TEST_F(BodyCntl, CopiesShareOneCocoon) {
  Tv_BodyCntl control;
  const Tv_BodyCntl copy(control);
  Tv_CocoonTagHandle shared = control.getCocoon();
  Tv_BodyCntl given(shared);
  EXPECT_EQ(copy.getCocoon().Get(), control.getCocoon().Get());
  EXPECT_EQ(given.getCocoon().Get(), control.getCocoon().Get());
  control.minimizeVertexReferals(nullptr);
}

}  // namespace
}  // namespace xtorv2k::test
