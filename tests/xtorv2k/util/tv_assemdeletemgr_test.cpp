// The assembly delete manager: every entity of a tree released exactly once, in kind order, with
// nothing left behind, also for shared entities, cycles and malformed trees from a file.
#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/kernel/BodyFixtures.h"
#include "xtorv2k/util/kernel_class_test_kit.h"
#include "util/tv_assemdeletemgr.h"
#include "util/tv_assembly.h"
#include "util/tv_formation.h"
#include "util/tv_part.h"
#include "veltorv/BODY.h"
#include "veltorv/EE_LIST.h"
#include "veltorv/ENTITY_LIST.h"
#include "veltorv/TRANSFORM.h"
#include "veltorv/api_block.h"
#include "veltorv/api_entity.h"
#include "veltorv/entity_registry.h"
#include "veltorv/error_system.h"

using xtorv2k::test::ProbeAttrib;
using xtorv2k::test::SavedText;
using xtorv2k::test::liveCount;
using xtorv2k::test::probeLog;
using xtorv2k::test::referenceTo;
using xtorv2k::test::restoreText;
using xtorv2k::test::saveText;
using xtorv2k::test::withToken;

namespace {

// Each entity of interest carries a probe, so that its release shows in the log, in order.
template <class T>
T* probed(T* e) {
  new ProbeAttrib(e);
  return e;
}

class TvAssemDeleteMgrTest : public ::testing::Test {
protected:
  void SetUp() override {
    baseline_ = liveCount();
    probeLog().clear();
  }
  void TearDown() override { EXPECT_EQ(liveCount(), baseline_); }

  // How often each kind was released.
  std::map<std::string, int> releasedKinds() const {
    std::map<std::string, int> counts;
    for (const std::string& kind : probeLog()) ++counts[kind];
    return counts;
  }
  int baseline_ = 0;
};

TEST_F(TvAssemDeleteMgrTest, NullRootIsNotWalkedAndReleasesNothing) {
  ENTITY* bystander = new ENTITY();
  {
    Tv_AssemDeleteMgr manager(nullptr);
    EXPECT_FALSE(manager.loseAssem());
  }
  EXPECT_EQ(live_entity(bystander), bystander);
  api_del_entity(bystander);
}

TEST_F(TvAssemDeleteMgrTest, ManagerWithoutAWalkReleasesNothing) {
  auto* root = new TV_ASSEMBLY(nullptr, nullptr, VELtransf());
  { Tv_AssemDeleteMgr unused(root); }
  EXPECT_EQ(live_entity(root), root);
  Tv_AssemDeleteMgr manager(root);
  EXPECT_TRUE(manager.loseAssem());
}

TEST_F(TvAssemDeleteMgrTest, AssemblyWithoutListsReleasesItselfAndItsTransform) {
  auto* root = probed(new TV_ASSEMBLY(nullptr, nullptr, translate_transf(VELvector(1, 1, 1))));
  probed(root->getTransform());
  {
    Tv_AssemDeleteMgr manager(root);
    EXPECT_TRUE(manager.loseAssem());
    EXPECT_TRUE(probeLog().empty());  // the walk itself releases nothing but lists
  }
  EXPECT_EQ(probeLog(), (std::vector<std::string>{"tv_assembly", "transform"}));
}

// Root: parts p1 and p2 sharing one body and one TRANSFORM (p2 is a copy of p1), p1 listed
// twice, p3 without body; formations f1 and f2 both placing sub-assembly s (its own part p4), and
// f3 placing nothing.
TEST_F(TvAssemDeleteMgrTest, SharedEntitiesAreReleasedOnceInKindOrder) {
  BODY* block = xtorv::test::makeUnitBlock();
  BODY* sheet = xtorv::test::makeSquareSheet();
  auto* p1 = new TV_PART(block, VELtransf());
  auto* p2 = probed(new TV_PART(*p1));  // copied before p1 has attributes of its own
  probed(p1);
  probed(block);
  probed(sheet);
  probed(p1->getTransform());
  ASSERT_EQ(p2->getTransform(), p1->getTransform());
  auto* p3 = probed(new TV_PART());
  p3->setTransformation(VELtransf());
  probed(p3->getTransform());
  auto* p4 = probed(new TV_PART(sheet, VELtransf()));
  probed(p4->getTransform());
  auto* s = probed(new TV_ASSEMBLY(new EE_LIST(1), nullptr, VELtransf()));
  probed(s->getTransform());
  s->appendPart(p4);
  auto* f1 = probed(new TV_FORMATION(s, VELtransf()));
  probed(f1->getTransform());
  auto* f2 = probed(new TV_FORMATION(s, VELtransf()));
  probed(f2->getTransform());
  auto* f3 = probed(new TV_FORMATION(nullptr, VELtransf()));
  probed(f3->getTransform());
  auto* root = probed(new TV_ASSEMBLY(new EE_LIST(0), new EE_LIST(1), VELtransf()));
  probed(root->getTransform());
  root->appendPart(p1);
  root->appendPart(p1);  // kept twice: the list was made without the duplicate check
  root->appendPart(p2);
  root->appendPart(p3);
  root->appendFormation(f1);
  root->appendFormation(f2);
  root->appendFormation(f3);
  ASSERT_EQ(root->getPartList()->count(), 4);
  const EE_LIST* partList = root->getPartList();
  const EE_LIST* formationList = root->getFormationList();
  const EE_LIST* subParts = s->getPartList();
  {
    Tv_AssemDeleteMgr manager(root);
    EXPECT_TRUE(manager.loseAssem());
    // The lists went during the walk; everything else waits for the destructor.
    EXPECT_EQ(live_entity(partList), nullptr);
    EXPECT_EQ(live_entity(formationList), nullptr);
    EXPECT_EQ(live_entity(subParts), nullptr);
    EXPECT_EQ(live_entity(root), root);
    EXPECT_EQ(live_entity(block), block);
    EXPECT_TRUE(probeLog().empty());
  }
  const std::map<std::string, int> expected = {
      {"body", 2}, {"tv_part", 4}, {"tv_formation", 3}, {"tv_assembly", 2}, {"transform", 8}};
  EXPECT_EQ(releasedKinds(), expected);
  // Kind order: every body before any part, parts before formations, formations before
  // assemblies, transforms last.
  const std::vector<std::string> order = {"body", "tv_part", "tv_formation", "tv_assembly", "transform"};
  std::vector<std::string> kinds = probeLog();
  kinds.erase(std::unique(kinds.begin(), kinds.end()), kinds.end());
  EXPECT_EQ(kinds, order);
}

TEST_F(TvAssemDeleteMgrTest, CycleThroughAFormationEndsAtTheAssemblyMetBefore) {
  auto* root = new TV_ASSEMBLY(new EE_LIST(1), new EE_LIST(1), VELtransf());
  auto* sub = new TV_ASSEMBLY(new EE_LIST(1), new EE_LIST(1), VELtransf());
  root->appendPart(new TV_PART(xtorv::test::makeUnitBlock(), VELtransf()));
  root->appendFormation(new TV_FORMATION(sub, VELtransf()));
  sub->appendFormation(new TV_FORMATION(root, VELtransf()));  // back to the root
  sub->appendFormation(new TV_FORMATION(sub, VELtransf()));   // and to itself
  Tv_AssemDeleteMgr manager(root);
  EXPECT_TRUE(manager.loseAssem());
}

TEST_F(TvAssemDeleteMgrTest, DeepChainIsWalkedWithoutDeepRecursion) {
  auto* root = new TV_ASSEMBLY(nullptr, new EE_LIST(1), VELtransf());
  TV_ASSEMBLY* last = root;
  for (int i = 0; i < 20000; ++i) {
    auto* next = new TV_ASSEMBLY(nullptr, new EE_LIST(1), VELtransf());
    last->appendFormation(new TV_FORMATION(next, VELtransf()));
    last = next;
  }
  Tv_AssemDeleteMgr manager(root);
  EXPECT_TRUE(manager.loseAssem());
}

// A tree from a file may hold list entries of any kind and lists shared between assemblies. The
// walk takes only entries of the right kind and reads a list only while it is alive.
TEST_F(TvAssemDeleteMgrTest, MalformedTreeFromAFileIsReleasedWithoutHarm) {
  auto* root = new TV_ASSEMBLY(new EE_LIST(1), new EE_LIST(1), VELtransf());
  auto* sub = new TV_ASSEMBLY(new EE_LIST(1), nullptr, VELtransf());
  root->appendPart(new TV_PART(xtorv::test::makeUnitBlock(), VELtransf()));
  root->appendFormation(new TV_FORMATION(sub, VELtransf()));
  sub->appendPart(new TV_PART(xtorv::test::makeSquareSheet(), VELtransf()));
  const std::string text = saveText(root);
  {
    Tv_AssemDeleteMgr original(root);
    original.loseAssem();
  }
  const SavedText saved = SavedText::parse(text);
  const int rootPartList = saved.find("ee_list", 0);
  const int rootFormationList = saved.find("ee_list", 1);
  ASSERT_GE(rootPartList, 0);
  ASSERT_GE(rootFormationList, 0);
  struct MalformedCase {
    const char* name;
    std::string text;
  };
  // The root's part list holds a face and the sub-assembly besides its part.
  std::vector<std::string> partEntries = saved.tokens(rootPartList);
  SavedText faceInList = saved;
  partEntries[3] = "i3";
  partEntries.insert(partEntries.end() - 1, {referenceTo(text, "face"), referenceTo(text, "tv_assembly", 1)});
  faceInList.setTokens(rootPartList, partEntries);
  // The sub-assembly (saved without formation list) uses the root's formation list as its own: a
  // list reached twice, and a cycle through it.
  const std::string sharedList =
      withToken(text, "tv_assembly", 3, "$" + std::to_string(rootFormationList), 1);
  const MalformedCase cases[] = {{"ListEntriesOfOtherKinds", faceInList.text()},
                                 {"FormationListSharedWithTheRoot", sharedList}};
  for (const MalformedCase& c : cases) {
    SCOPED_TRACE(c.name);
    ENTITY_LIST restored;
    ASSERT_TRUE(restoreText(c.text, restored).ok());
    ASSERT_EQ(restored[0]->identity(0), TV_ASSEMBLY_TYPE);
    Tv_AssemDeleteMgr manager(static_cast<TV_ASSEMBLY*>(restored[0]));
    EXPECT_TRUE(manager.loseAssem());
  }
}

TEST_F(TvAssemDeleteMgrTest, ReleaseInsideAFailedBlockIsUndone) {
  auto* root = new TV_ASSEMBLY(new EE_LIST(1), new EE_LIST(1), VELtransf());
  auto* part = new TV_PART(xtorv::test::makeUnitBlock(), VELtransf());
  root->appendPart(part);
  const std::string before = saveText(root);
  API_BEGIN
    {
      Tv_AssemDeleteMgr manager(root);
      manager.loseAssem();
    }
    EXPECT_EQ(live_entity(root), nullptr);
    sys_error(veltorv::error_number(veltorv::ApiError::Failed));
  API_END
  EXPECT_FALSE(result.ok());
  ASSERT_EQ(live_entity(root), root);
  ASSERT_EQ(live_entity(part), part);
  EXPECT_EQ(saveText(root), before);
  Tv_AssemDeleteMgr manager(root);
  manager.loseAssem();
}

TEST_F(TvAssemDeleteMgrTest, AttributesOfTreeEntitiesGoWithThem) {
  auto* root = new TV_ASSEMBLY(new EE_LIST(1), nullptr, VELtransf());
  auto* part = new TV_PART(nullptr, VELtransf());
  root->appendPart(part);
  probed(part);
  probed(root);
  {
    Tv_AssemDeleteMgr manager(root);
    manager.loseAssem();
  }
  EXPECT_EQ(releasedKinds(), (std::map<std::string, int>{{"tv_part", 1}, {"tv_assembly", 1}}));
}

}  // namespace
