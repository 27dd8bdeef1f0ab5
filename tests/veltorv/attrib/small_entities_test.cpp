// The small entities: APOINT (position, use count, transform), TRANSFORM (composition order),
// WCS (to-model placement) and EE_LIST (order, duplicates, ownership, copies).
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "attrib_test_support.h"
#include "veltorv/APOINT.h"
#include "veltorv/ATTRIB_GEN_INTEGER.h"
#include "veltorv/ATTRIB_GEN_VECTOR.h"
#include "veltorv/EE_LIST.h"
#include "veltorv/TRANSFORM.h"
#include "veltorv/VELtransf.h"
#include "veltorv/WCS.h"
#include "veltorv/api_entity.h"

namespace {

using attrib_test::KernelTest;

class SmallEntities : public KernelTest {};

void expectAt(const VELposition& p, double x, double y, double z) {
  EXPECT_NEAR(p.x(), x, 1e-12);
  EXPECT_NEAR(p.y(), y, 1e-12);
  EXPECT_NEAR(p.z(), z, 1e-12);
}

TEST_F(SmallEntities, PointMovesOncePerOperationAndLivesWhileUsed) {
  APOINT* point = keep(new APOINT(1, 2, 3));
  expectAt(point->coords(), 1, 2, 3);
  point->set_coords(VELposition(-1, 0, 4));
  expectAt(point->coords(), -1, 0, 4);

  ENTITY_LIST done;
  const VELtransf shift = translate_transf(VELvector(1, 1, 1));
  EXPECT_TRUE(point->apply_transform(shift, done));
  EXPECT_TRUE(point->apply_transform(shift, done));  // reached twice by one operation: moved once
  expectAt(point->coords(), 0, 1, 5);

  // Two vertices sharing the point: it goes with the last use.
  point->add();
  point->add();
  point->remove();
  EXPECT_NE(live_entity(point), nullptr);
  point->remove();
  EXPECT_EQ(live_entity(point), nullptr);
}

TEST_F(SmallEntities, TransformComposesTheHeldTransformationFirst) {
  TRANSFORM* identity = keep(new TRANSFORM());
  EXPECT_TRUE(identity->transform().identity());

  // Held: shift by (1, 0, 0); composed with a scale of 2. Held first, then the scale: the origin
  // goes to (1, 0, 0) and then to (2, 0, 0).
  TRANSFORM* placed = keep(new TRANSFORM(translate_transf(VELvector(1, 0, 0))));
  *placed *= scale_transf(2);
  expectAt(VELposition(0, 0, 0) * placed->transform(), 2, 0, 0);

  ENTITY_LIST done;
  placed->apply_transform(translate_transf(VELvector(0, 3, 0)), done);
  placed->apply_transform(translate_transf(VELvector(0, 3, 0)), done);
  expectAt(VELposition(0, 0, 0) * placed->transform(), 2, 3, 0);

  placed->set_transform(VELtransf());
  EXPECT_TRUE(placed->transform().identity());
}

TEST_F(SmallEntities, WorkingSystemMapsItsOwnCoordinatesIntoTheModel) {
  // A system turned a quarter about z and placed at (10, 0, 0): its x axis is the model's y.
  const VELtransf placement =
      rotate_transf(std::acos(0.0), VELvector(0, 0, 1)) * translate_transf(VELvector(10, 0, 0));
  WCS* wcs = keep(new WCS(placement));
  expectAt(VELposition(1, 0, 0) * wcs->to_model(), 10, 1, 0);
  EXPECT_TRUE(keep(new WCS())->to_model().identity());

  // Moving the model moves the system with it, and its attributes hear of it once.
  ATTRIB_GEN_VECTOR* axis = new ATTRIB_GEN_VECTOR(wcs, "axis", VELvector(1, 0, 0), SplitKeep,
                                                  MergeKeepKept, TransApply, CopyCopy);
  new ATTRIB_GEN_INTEGER(wcs, "stale", 1, SplitKeep, MergeKeepKept, TransLose, CopyCopy);
  ENTITY_LIST done;
  const VELtransf lift = scale_transf(2) * translate_transf(VELvector(0, 0, 5));
  wcs->apply_transform(lift, done);
  wcs->apply_transform(lift, done);
  expectAt(VELposition(0, 0, 0) * wcs->to_model(), 20, 0, 5);
  EXPECT_EQ(attrib_test::chainOf(wcs), std::vector<ATTRIB*>{axis});
  EXPECT_EQ(axis->value().x(), 2.0);
}

TEST_F(SmallEntities, EntityListKeepsOrderAndOwnsNothing) {
  APOINT* a = keep(new APOINT());
  APOINT* b = keep(new APOINT());
  EE_LIST* unique = keep(new EE_LIST(1));
  EE_LIST* repeated = keep(new EE_LIST(0));
  for (EE_LIST* list : {unique, repeated}) {
    list->add(a);
    list->add(b);
    list->add(a);
    list->add(nullptr);
  }
  EXPECT_TRUE(unique->checks_duplicates());
  EXPECT_EQ(unique->count(), 2);
  EXPECT_EQ(unique->entity(0), a);
  EXPECT_EQ(unique->entity(1), b);
  EXPECT_EQ(unique->entity(2), nullptr);
  EXPECT_EQ(unique->entity(-1), nullptr);
  EXPECT_EQ(repeated->count(), 3);
  EXPECT_EQ(repeated->entity(2), a);
  EXPECT_EQ(repeated->entity_list().count(), repeated->entity_list().iteration_count());

  unique->lose();
  EXPECT_EQ(live_entity(unique), nullptr);
  EXPECT_NE(live_entity(a), nullptr);
  EXPECT_NE(live_entity(b), nullptr);
}

TEST_F(SmallEntities, CopiesAreIndependentAndEntityListCopiesCarryTheirEntries) {
  APOINT* a = keep(new APOINT(1, 0, 0));
  EE_LIST* list = keep(new EE_LIST(0));
  list->add(a);
  list->add(a);
  ENTITY* copy = nullptr;
  ASSERT_TRUE(api_copy_entity(list, copy).ok());
  keep(copy);
  ASSERT_TRUE(is_EE_LIST(copy));
  EE_LIST* listCopy = static_cast<EE_LIST*>(copy);
  ASSERT_EQ(listCopy->count(), 2);
  EXPECT_FALSE(listCopy->checks_duplicates());
  ENTITY* entry = listCopy->entity(0);
  keep(entry);
  EXPECT_NE(entry, a);
  EXPECT_EQ(listCopy->entity(1), entry);  // one copy for both entries of the same point
  ASSERT_TRUE(is_APOINT(entry));
  expectAt(static_cast<APOINT*>(entry)->coords(), 1, 0, 0);

  // Copies of the other small entities hold equal values and change on their own.
  TRANSFORM* held = keep(new TRANSFORM(scale_transf(4)));
  WCS* wcs = keep(new WCS(translate_transf(VELvector(0, 1, 0))));
  ENTITY* heldCopy = nullptr;
  ENTITY* wcsCopy = nullptr;
  ASSERT_TRUE(api_copy_entity(held, heldCopy).ok());
  ASSERT_TRUE(api_copy_entity(wcs, wcsCopy).ok());
  keep(heldCopy);
  keep(wcsCopy);
  EXPECT_EQ(static_cast<TRANSFORM*>(heldCopy)->transform().scaling(), 4.0);
  expectAt(VELposition(0, 0, 0) * static_cast<WCS*>(wcsCopy)->to_model(), 0, 1, 0);
  held->set_transform(VELtransf());
  EXPECT_EQ(static_cast<TRANSFORM*>(heldCopy)->transform().scaling(), 4.0);
}

}  // namespace
