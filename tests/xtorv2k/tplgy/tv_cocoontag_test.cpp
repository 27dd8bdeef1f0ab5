// The cocoon: its list of bodies, the copies it hands out, and its lifetime through handles,
// which never takes the bodies with it.
#include <cstdint>
#include <initializer_list>

#include <gtest/gtest.h>

#include "support/kernel/BodyFixtures.h"
#include "tplgy/tv_bodytag.h"
#include "tplgy/tv_cocoontag.h"
#include "tplgy/tv_doctag.h"
#include "veltorv/BODY.h"
#include "veltorv/api_entity.h"
#include "veltorv/entity_registry.h"
#include "xtorv2k/tplgy/tplgy_test_kit.h"

namespace {

using xtorv2k::test::tag;

// A cocoon that tells when it is deleted.
class WatchedCocoon : public Tv_CocoonTag {
public:
  // The flag lives outside the cocoon because it is read after the cocoon is gone; the bool must
  // therefore outlive the object.
  explicit WatchedCocoon(bool& deleted) : deleted_(deleted) {}
  ~WatchedCocoon() override { deleted_ = true; }

private:
  bool& deleted_;
};

QIRODynamicArray<Tv_BodyTag*> arrayOf(std::initializer_list<Tv_BodyTag*> bodies) {
  QIRODynamicArray<Tv_BodyTag*> array;
  for (Tv_BodyTag* b : bodies) array.append(b);
  return array;
}

// Distinct made-up addresses, such as 0x3000 for 3. They serve only where pointers are stored and
// compared, since nothing may dereference them; 0 would give null.
Tv_BodyTag* fake(int n) { return reinterpret_cast<Tv_BodyTag*>(static_cast<std::uintptr_t>(0x1000 * n)); }

TEST(Tv_CocoonTag, ListsBodiesInTheOrderAddedNullIncluded) {
  Tv_CocoonTag cocoon(arrayOf({fake(1), fake(2)}));
  cocoon.addBody(nullptr);
  // Body 1 is already listed and is kept a second time: the list neither merges duplicates nor
  // sorts.
  cocoon.appendBodies(arrayOf({fake(3), fake(1)}));
  EXPECT_EQ(cocoon.getBodies(), arrayOf({fake(1), fake(2), nullptr, fake(3), fake(1)}));
}

TEST(Tv_CocoonTag, HandsOutCopiesAndTakesListsBack) {
  Tv_CocoonTag cocoon(arrayOf({fake(1), fake(2)}));
  QIRODynamicArray<Tv_BodyTag*> edited = cocoon.getBodies();
  // From 1, 2 the copy becomes 2 and then 2, 4, while the cocoon still lists 1, 2.
  edited.removeAt(0);
  edited.append(fake(4));
  EXPECT_EQ(cocoon.getBodies(), arrayOf({fake(1), fake(2)})) << "an edited copy changes nothing";
  cocoon.setBodies(edited);
  EXPECT_EQ(cocoon.getBodies(), arrayOf({fake(2), fake(4)}));
  // Setting the list from the cocoon's own copy must not empty it on the way.
  cocoon.setBodies(cocoon.getBodies());
  EXPECT_EQ(cocoon.getBodies(), arrayOf({fake(2), fake(4)}));
  cocoon.setBodies({});
  EXPECT_TRUE(cocoon.getBodies().isEmpty());
}

TEST(Tv_CocoonTagHandle, LastHandleDeletesTheCocoonButNotItsBodies) {
  const int before = live_entity_count();
  BODY* block = xtorv::test::makeUnitBlock();
  bool deleted = false;
  auto* cocoon = new WatchedCocoon(deleted);
  // A new cocoon has no uses; the first handle brings the count to 1 and its copy to 2.
  EXPECT_EQ(cocoon->GetReferenceCount(), 0);
  {
    Tv_CocoonTagHandle first(cocoon);
    first->addBody(tag<Tv_BodyTag>(block));
    Tv_CocoonTagHandle second(first);
    EXPECT_EQ(cocoon->GetReferenceCount(), 2);
    EXPECT_TRUE(first == second);
    Tv_CocoonTagHandle other(new Tv_CocoonTag());
    EXPECT_FALSE(first == other);
    // Two different cocoons are ordered one way round only, as a strict ordering needs.
    EXPECT_NE(first < other, other < first);
    // Assignment gives up the use of the watched cocoon, from 2 to 1, and shares the other one
    // instead.
    second = other;
    EXPECT_EQ(cocoon->GetReferenceCount(), 1);
    EXPECT_FALSE(deleted);
    EXPECT_EQ(static_cast<Tv_CocoonTag*>(first), cocoon);
  }
  EXPECT_TRUE(deleted);
  // The cocoon held only a pointer to the block, so the block is still the test's to delete.
  EXPECT_TRUE(is_live_entity(block));
  api_del_entity(block);
  EXPECT_EQ(live_entity_count(), before);
}

TEST(Tv_CocoonTagHandle, EmptyHandleHoldsNothing) {
  const Tv_CocoonTagHandle empty;
  EXPECT_FALSE(empty.IsValid());
  EXPECT_EQ(static_cast<Tv_CocoonTag*>(empty), nullptr);
  EXPECT_TRUE(empty == Tv_CocoonTagHandle(nullptr));
}

TEST(Tv_DocumentTag, CocoonsAreEmptyAndExtractingCopiesTheirBodies) {
  Tv_DocumentTag document(nullptr);
  Tv_CocoonTag* made = document.createCocoon();
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->GetReferenceCount(), 0);
  // The document hands out a cocoon with no uses, so a handle has to take it for it to be deleted
  // at the end.
  Tv_CocoonTagHandle cocoon(made);
  EXPECT_TRUE(cocoon->getBodies().isEmpty());
  EXPECT_TRUE(document.extractSolids(cocoon).isEmpty());
  cocoon->addBody(fake(7));
  EXPECT_EQ(document.extractSolids(cocoon), arrayOf({fake(7)}));
  EXPECT_EQ(made->GetReferenceCount(), 1) << "the handle passed by value is let go";
  // An empty handle is accepted and gives an empty list.
  EXPECT_TRUE(document.extractSolids(Tv_CocoonTagHandle()).isEmpty());
}

}  // namespace
