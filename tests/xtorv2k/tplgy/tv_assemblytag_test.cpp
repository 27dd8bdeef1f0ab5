// The part and assembly tags: placements, sub-references, transforms, and the assemblies and
// bodies referred to through a tree, also a malformed one.
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "qirobase/QIROMorph3D.h"
#include "support/kernel/BodyFixtures.h"
#include "tplgy/tv_assemblytag.h"
#include "tplgy/tv_bodytag.h"
#include "tplgy/tv_parttag.h"
#include "util/tv_assemdeletemgr.h"
#include "util/tv_assembly.h"
#include "util/tv_formation.h"
#include "util/tv_part.h"
#include "veltorv/BODY.h"
#include "veltorv/EE_LIST.h"
#include "veltorv/VELtransf.h"
#include "veltorv/api_entity.h"
#include "veltorv/entity_registry.h"
#include "xtorv2k/tplgy/tplgy_test_kit.h"

namespace {

using xtorv2k::test::tag;

Tv_AssemblyTag* view(TV_ASSEMBLY* a) { return tag<Tv_AssemblyTag>(a); }
Tv_BodyTag* view(BODY* b) { return tag<Tv_BodyTag>(b); }

// An assembly of parts over the bodies (each at the identity) and placements of the
// sub-assemblies.
TV_ASSEMBLY* assemblyOf(const std::vector<BODY*>& bodies, const std::vector<TV_ASSEMBLY*>& subs = {}) {
  TV_ASSEMBLY* assembly = new TV_ASSEMBLY(new EE_LIST(0), new EE_LIST(0), VELtransf());
  // Each entry gets a part of its own, so a body listed twice is placed twice but remains one
  // body.
  for (BODY* b : bodies) assembly->appendPart(new TV_PART(b, VELtransf()));
  for (TV_ASSEMBLY* s : subs) assembly->appendFormation(new TV_FORMATION(s, VELtransf()));
  return assembly;
}

// Releases a whole tree with its bodies.
void releaseTree(TV_ASSEMBLY* root) {
  // The tests share bodies and sub-assemblies between several parents, and one even links two
  // assemblies in a cycle, so the manager has to cope with reaching the same entity more than
  // once.
  Tv_AssemDeleteMgr manager(root);
  manager.loseAssem();
}

// Compares the number of live kernel entities before and after each test. A test must therefore
// release everything it creates, and an entity left behind fails it in TearDown.
class AssemblyTags : public ::testing::Test {
protected:
  void SetUp() override { baseline_ = live_entity_count(); }
  void TearDown() override { EXPECT_EQ(live_entity_count(), baseline_); }

private:
  int baseline_ = 0;
};

TEST_F(AssemblyTags, RepeatedBodyIsReferredToOnce) {
  BODY* a = xtorv::test::makeUnitBlock();
  BODY* b = xtorv::test::makeLineWire();
  // Three parts over two bodies: the placements count 3, while the referred bodies count 2, in
  // order of first appearance.
  TV_ASSEMBLY* root = assemblyOf({a, b, a});
  QIRODynamicArray<Tv_BodyTag*> bodies;
  view(root)->fetchReferredBodies(bodies);
  ASSERT_EQ(bodies.size(), 2);
  EXPECT_EQ(bodies[0], view(a));
  EXPECT_EQ(bodies[1], view(b));
  EXPECT_EQ(view(root)->getNumberOfPlacements(), 3);
  releaseTree(root);
}

TEST_F(AssemblyTags, SubAssemblyPlacedTwiceGivesItsBodiesAndItselfOnce) {
  BODY* a = xtorv::test::makeUnitBlock();
  BODY* b = xtorv::test::makeSquareSheet();
  BODY* d = xtorv::test::makeAcorn();
  TV_ASSEMBLY* sub = assemblyOf({b, d});
  // Both placements refer to the same sub-assembly object, so its two bodies are met twice during
  // the walk but may be listed only once.
  TV_ASSEMBLY* root = assemblyOf({a}, {sub, sub});
  QIRODynamicArray<Tv_BodyTag*> bodies;
  view(root)->fetchReferredBodies(bodies);
  ASSERT_EQ(bodies.size(), 3);
  EXPECT_EQ(bodies[0], view(a));
  EXPECT_EQ(bodies[1], view(b));
  EXPECT_EQ(bodies[2], view(d));
  QIRODynamicArray<Tv_AssemblyTag*> assemblies;
  view(root)->fetchReferredCmpnts(assemblies);
  // The assembly the walk starts from is not listed itself, only those placed beneath it.
  ASSERT_EQ(assemblies.size(), 1);
  EXPECT_EQ(assemblies[0], view(sub));
  releaseTree(root);
}

TEST_F(AssemblyTags, ReferredAssembliesComeInDepthFirstPreOrder) {
  // A diamond: leaf is placed under both left and right, so it can be reached by two paths.
  TV_ASSEMBLY* leaf = assemblyOf({});
  TV_ASSEMBLY* left = assemblyOf({}, {leaf});
  TV_ASSEMBLY* right = assemblyOf({}, {leaf});
  TV_ASSEMBLY* root = assemblyOf({}, {left, right});
  QIRODynamicArray<Tv_AssemblyTag*> assemblies;
  assemblies.append(view(right));  // held already: neither appended nor walked again
  // With right held from the start, only left and then leaf are added. Leaf is still found,
  // because the path through left remains open.
  view(root)->fetchReferredCmpnts(assemblies);
  ASSERT_EQ(assemblies.size(), 3);
  EXPECT_EQ(assemblies[0], view(right));
  EXPECT_EQ(assemblies[1], view(left));
  EXPECT_EQ(assemblies[2], view(leaf));

  QIRODynamicArray<Tv_AssemblyTag*> fresh;
  view(root)->fetchReferredCmpnts(fresh);
  ASSERT_EQ(fresh.size(), 3);
  // Leaf comes before right, because everything under left is visited first. The second path to
  // leaf, through right, adds nothing.
  EXPECT_EQ(fresh[0], view(left));
  EXPECT_EQ(fresh[1], view(leaf));
  EXPECT_EQ(fresh[2], view(right));
  releaseTree(root);
}

TEST_F(AssemblyTags, BodyHeldAlreadyIsNotAppendedAgain) {
  BODY* a = xtorv::test::makeUnitBlock();
  BODY* b = xtorv::test::makeLineWire();
  TV_ASSEMBLY* root = assemblyOf({a, b});
  QIRODynamicArray<Tv_BodyTag*> bodies;
  // Held in the opposite order to the parts, so the checks show that the existing entries also
  // keep their places.
  bodies.append(view(b));
  bodies.append(view(a));
  view(root)->fetchReferredBodies(bodies);
  ASSERT_EQ(bodies.size(), 2);
  EXPECT_EQ(bodies[0], view(b));
  EXPECT_EQ(bodies[1], view(a));
  releaseTree(root);
}

TEST_F(AssemblyTags, CountsAndIndexersOfBothLists) {
  std::vector<BODY*> bodies;
  for (int i = 0; i < 5; ++i) bodies.push_back(xtorv::test::makeLineWire());
  TV_ASSEMBLY* first = assemblyOf({});
  TV_ASSEMBLY* second = assemblyOf({});
  TV_ASSEMBLY* root = assemblyOf(bodies, {first, second});
  Tv_AssemblyTag* tagged = view(root);
  EXPECT_EQ(tagged->getNumberOfPlacements(), 5);
  EXPECT_EQ(tagged->getNumberOfSubReferences(), 2);
  ASSERT_NE(tagged->getSubReference(1), nullptr);
  // The reference is a placement of its own; getDefinition leads from it to the assembly placed.
  EXPECT_EQ(tagged->getSubReference(1)->getDefinition(), view(second));
  // Valid indices run from 0 to the count minus 1. Anything outside, negative ones included, gives
  // null rather than an error.
  EXPECT_EQ(tagged->getSubReference(2), nullptr);
  EXPECT_EQ(tagged->getSubReference(-1), nullptr);
  EXPECT_EQ(tagged->getPlacement(-1), nullptr);
  EXPECT_EQ(tagged->getPlacement(5), nullptr);
  EXPECT_EQ(tagged->getPlacement(4)->getSolid(), view(bodies[4]));
  // An assembly without lists has none of either.
  TV_ASSEMBLY* bare = new TV_ASSEMBLY();
  EXPECT_EQ(view(bare)->getNumberOfPlacements(), 0);
  EXPECT_EQ(view(bare)->getSubReference(0), nullptr);
  QIRODynamicArray<Tv_BodyTag*> none;
  view(bare)->fetchReferredBodies(none);
  EXPECT_TRUE(none.isEmpty());
  releaseTree(bare);
  releaseTree(root);
}

TEST_F(AssemblyTags, TransformsBecomeFrameworkMorphs) {
  BODY* body = xtorv::test::makeUnitBlock();
  const VELtransf shift = translate_transf(VELvector(4, 5, 6));
  // The order matters: shifting first gives (4, 5, 6) times 2, which is (8, 10, 12), whereas
  // scaling first would leave the translation at (4, 5, 6).
  TV_PART* placed = new TV_PART(body, shift * scale_transf(2.0));
  TV_PART* bare = new TV_PART();
  TV_ASSEMBLY* root = new TV_ASSEMBLY(new EE_LIST(0), new EE_LIST(0), rotate_transf(0.5, VELvector(0, 0, 1)));
  root->appendPart(placed);
  root->appendPart(bare);

  const QIROMorph3D morph = tag<Tv_PartTag>(placed)->getMorph();
  EXPECT_TRUE(morph.affine().IsIdentity());
  EXPECT_EQ(morph.translation(), QIROPoint3D(8, 10, 12));  // the shift applies first, then the scale
  EXPECT_EQ(morph.scaleFactor(), 2.0);
  const QIROMorph3D identity = tag<Tv_PartTag>(bare)->getMorph();
  EXPECT_TRUE(identity.affine().IsIdentity());
  EXPECT_EQ(identity.translation(), QIROPoint3D());
  EXPECT_EQ(identity.scaleFactor(), 1.0);
  EXPECT_EQ(tag<Tv_PartTag>(bare)->getSolid(), nullptr);
  // A part without a body gives null, once.
  QIRODynamicArray<Tv_BodyTag*> bodies;
  view(root)->fetchReferredBodies(bodies);
  // One entry for the block and one null for the bare part, so callers have to expect null among
  // the bodies.
  ASSERT_EQ(bodies.size(), 2);
  EXPECT_EQ(bodies[1], nullptr);

  // Turning (1, 0, 0) about z by 0.5 radians gives (cos 0.5, sin 0.5, 0), which checks both the
  // angle and the direction of rotation.
  QIROPoint3D p(1, 0, 0);
  p.Transform(view(root)->getMorph(), false);
  EXPECT_NEAR(p[0], std::cos(0.5), 1e-15);
  EXPECT_NEAR(p[1], std::sin(0.5), 1e-15);
  releaseTree(root);
}

TEST_F(AssemblyTags, MalformedTreesEndAndSkipForeignEntries) {
  // Two assemblies placing each other, and a part list holding a body instead of a part.
  BODY* a = xtorv::test::makeUnitBlock();
  BODY* stray = xtorv::test::makeLineWire();
  TV_ASSEMBLY* x = assemblyOf({a});
  TV_ASSEMBLY* y = assemblyOf({});
  x->appendFormation(new TV_FORMATION(y, VELtransf()));
  y->appendFormation(new TV_FORMATION(x, VELtransf()));
  // The cast allows an entry that is not a part to be added directly to the list.
  const_cast<EE_LIST*>(y->getPartList())->add(stray);

  // The count includes the foreign entry, but asking for it as a placement gives null. A loop up
  // to the count must therefore test each result.
  EXPECT_EQ(view(y)->getNumberOfPlacements(), 1);
  EXPECT_EQ(view(y)->getPlacement(0), nullptr);
  QIRODynamicArray<Tv_BodyTag*> bodies;
  view(x)->fetchReferredBodies(bodies);
  // Only the block is found: the stray body stands where a part belongs and is not taken for a
  // referred body. The walk also has to end despite the cycle.
  ASSERT_EQ(bodies.size(), 1);
  EXPECT_EQ(bodies[0], view(a));
  QIRODynamicArray<Tv_AssemblyTag*> assemblies;
  view(x)->fetchReferredCmpnts(assemblies);
  ASSERT_EQ(assemblies.size(), 2);
  EXPECT_EQ(assemblies[0], view(y));
  EXPECT_EQ(assemblies[1], view(x));  // reached again through the cycle, then held
  releaseTree(x);
  // Deleted separately because no part refers to it, so releasing the tree does not include it.
  // Without this the entity count in TearDown would not match.
  api_del_entity(stray);
}

TEST_F(AssemblyTags, DeepTreeNeedsNoDeepStack) {
  BODY* bottom = xtorv::test::makeAcorn();
  TV_ASSEMBLY* chain = assemblyOf({bottom});
  std::vector<TV_ASSEMBLY*> all{chain};
  // Each pass wraps the chain in one more assembly, so the only body ends up 20000 levels below
  // the root. A walk that called itself for each level would need as many stack frames.
  for (int i = 0; i < 20000; ++i) {
    chain = assemblyOf({}, {chain});
    all.push_back(chain);
  }
  QIRODynamicArray<Tv_BodyTag*> bodies;
  view(chain)->fetchReferredBodies(bodies);
  ASSERT_EQ(bodies.size(), 1);
  EXPECT_EQ(bodies[0], view(bottom));
  QIRODynamicArray<Tv_AssemblyTag*> assemblies;
  view(chain)->fetchReferredCmpnts(assemblies);
  // The chain has 20001 assemblies, and the root where the walk starts is not counted.
  EXPECT_EQ(assemblies.size(), 20000);
  // The release has to get through the same depth as the two walks.
  releaseTree(chain);
}

}  // namespace
