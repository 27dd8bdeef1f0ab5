// The analytic-surface attribute: one use of its surface, a surface of its own for every split
// and copy of the owner, none after a save and restore.
#include <gtest/gtest.h>

#include "xtorv2k/util/kernel_class_test_kit.h"
#include "util/tv_attsrf.h"
#include "veltorv/ENTITY_LIST.h"
#include "veltorv/PLANE.h"
#include "veltorv/SURFACE.h"
#include "veltorv/VELposition.h"
#include "veltorv/VELtransf.h"
#include "veltorv/VELunit_vector.h"
#include "veltorv/api_block.h"
#include "veltorv/api_entity.h"
#include "veltorv/api_test_hooks.h"
#include "veltorv/attrib_notify.h"
#include "veltorv/entity_registry.h"
#include "veltorv/error_system.h"

using xtorv2k::test::SavedText;
using xtorv2k::test::fieldsAfter;
using xtorv2k::test::liveCount;
using xtorv2k::test::restoreText;
using xtorv2k::test::saveText;

namespace {

// Hangs an analytic-surface attribute on bare owners, sets off one event (loss, split, copy,
// transform, save, failed block) and then reads use counts and live entities. The fixture notes
// the live count before each test, deletes the recorded owners afterwards and compares, so a
// leaked surface fails a test that never looks for it. Helpers walk the owner's attribute chain to
// find the attribute or count how many there are. Failure hooks are armed just before the call
// they should hit and cleared before the results are read.
ATTRIB_ANALYT_SURF* heldBy(const ENTITY* e) {
  for (ATTRIB* a = e->attrib(); a != nullptr; a = a->next()) {
    if (is_ATTRIB_ANALYT_SURF(a)) return static_cast<ATTRIB_ANALYT_SURF*>(a);
  }
  return nullptr;
}

// Each match adds 1 through the bool-to-int conversion. The count matters beside heldBy, which
// stops at the first match and would hide a second attribute.
int surfaceAttribsOn(const ENTITY* e) {
  int n = 0;
  for (ATTRIB* a = e->attrib(); a != nullptr; a = a->next()) n += is_ATTRIB_ANALYT_SURF(a);
  return n;
}

// A plane at height z: two planes are told apart by where they are.
PLANE* planeAt(double z) { return new PLANE(VELposition(0, 0, z), VELunit_vector(0, 0, 1)); }

// The cast is unchecked, so only a plane may be passed. The result is the z given to planeAt.
double heightOf(const ENTITY* surface) {
  return static_cast<const PLANE*>(surface)->def().root_point().z();
}

class AnalyticSurfaceTest : public ::testing::Test {
protected:
  // Taken before the test body runs, so everything the body creates has to be gone again by the
  // end of TearDown.
  void SetUp() override { baseline_ = liveCount(); }
  void TearDown() override {
    // A hook that is still armed would outlive the test, so it goes before the deletions below.
    test_hook_clear_failures();
    for (ENTITY* e : made_) {
      // An owner that has already gone is skipped, so none is deleted twice.
      if (live_entity(e) != nullptr) api_del_entity(e);
    }
    // Every surface the attributes held went with their last use.
    EXPECT_EQ(liveCount(), baseline_);
  }
  ENTITY* entity() {
    made_.push_back(new ENTITY());
    return made_.back();
  }
  // Owners only. Surfaces are not recorded here, because they should go when their attributes
  // release them.
  std::vector<ENTITY*> made_;
  int baseline_ = 0;
};

TEST_F(AnalyticSurfaceTest, HoldsOneUseFromConstructionUntilLose) {
  ENTITY* face = entity();
  PLANE* plane = planeAt(1);
  // With this extra use the plane outlives the attribute: 2 uses while it is held, 1 after lose(),
  // gone after remove(). Without it the plane would already be gone at lose().
  plane->add();  // the caller's own use
  auto* held = new ATTRIB_ANALYT_SURF(face, plane);
  EXPECT_EQ(held->surface, plane);
  EXPECT_EQ(plane->use_count(), 2);
  held->lose();
  EXPECT_EQ(plane->use_count(), 1);
  EXPECT_EQ(surfaceAttribsOn(face), 0);
  plane->remove();  // the last use: the surface goes
  EXPECT_EQ(live_entity(plane), nullptr);
}

// The plane is deleted before the attribute is built, so the constructor receives an address that
// is not null but no longer live, and must end up with a null surface.
TEST_F(AnalyticSurfaceTest, SurfaceThatIsGoneIsNotTaken) {
  ENTITY* face = entity();
  PLANE* plane = planeAt(1);
  api_del_entity(plane);
  auto* held = new ATTRIB_ANALYT_SURF(face, plane);
  EXPECT_EQ(held->surface, nullptr);
}

TEST_F(AnalyticSurfaceTest, LosingTheOwnerReleasesTheSurface) {
  // Made with plain new rather than entity(), because the test deletes the owner itself.
  ENTITY* face = new ENTITY();
  PLANE* plane = planeAt(1);
  new ATTRIB_ANALYT_SURF(face, plane);
  EXPECT_EQ(plane->use_count(), 1);
  api_del_entity(face);
  EXPECT_EQ(live_entity(plane), nullptr);
}

TEST_F(AnalyticSurfaceTest, SplitGivesTheNewPieceASurfaceOfItsOwn) {
  ENTITY* face = entity();
  ENTITY* piece = entity();
  PLANE* plane = planeAt(2);
  new ATTRIB_ANALYT_SURF(face, plane);
  notify_split(face, piece);
  ASSERT_EQ(surfaceAttribsOn(piece), 1);
  ENTITY* pieceSurface = heldBy(piece)->surface;
  // A fatal check, since the lines below read through this pointer.
  ASSERT_NE(pieceSurface, nullptr);
  EXPECT_NE(pieceSurface, plane);
  EXPECT_TRUE(is_PLANE(pieceSurface));
  EXPECT_DOUBLE_EQ(heightOf(pieceSurface), 2.0);
  EXPECT_EQ(pieceSurface->use_count(), 1);
  EXPECT_EQ(heldBy(face)->surface, plane);
  EXPECT_EQ(plane->use_count(), 1);
}

// Only the copying of the surface fails here, and the split still goes through: the new piece gets
// its attribute, with a null surface.
TEST_F(AnalyticSurfaceTest, FailedSurfaceCopyInASplitLeavesTheNewPieceWithoutSurface) {
  ENTITY* face = entity();
  ENTITY* piece = entity();
  new ATTRIB_ANALYT_SURF(face, planeAt(2));
  test_hook_fail_api_function("api_copy_entity", veltorv::error_number(veltorv::ApiError::Failed));
  notify_split(face, piece);
  test_hook_clear_failures();
  ASSERT_EQ(surfaceAttribsOn(piece), 1);
  EXPECT_EQ(heldBy(piece)->surface, nullptr);
}

// The fixture's tear-down checks that the surface copy made for the new piece went too.
TEST_F(AnalyticSurfaceTest, FailedBlockInASplitLeavesNothingBehind) {
  ENTITY* face = entity();
  ENTITY* piece = entity();
  PLANE* plane = planeAt(2);
  new ATTRIB_ANALYT_SURF(face, plane);
  // Counted once the original plane exists, so an unchanged number means that no copy stayed
  // behind.
  const int planes = live_entity_count("plane");
  // This failure hits the block around the split and not the surface copy, so the new piece ends
  // with no attribute at all, while the owner keeps its own.
  test_hook_fail_api_function("split_owner", veltorv::error_number(veltorv::ApiError::Failed));
  notify_split(face, piece);
  test_hook_clear_failures();
  EXPECT_EQ(surfaceAttribsOn(piece), 0);
  EXPECT_EQ(live_entity_count("plane"), planes);
  EXPECT_EQ(heldBy(face)->surface, plane);
  EXPECT_EQ(plane->use_count(), 1);
}

TEST_F(AnalyticSurfaceTest, CopyOfTheOwnerCopiesTheSurface) {
  ENTITY* face = entity();
  PLANE* plane = planeAt(3);
  new ATTRIB_ANALYT_SURF(face, plane);
  ENTITY* copy = nullptr;
  ASSERT_TRUE(api_copy_entity(face, copy).ok());
  // The copy was made by the kernel call and not by entity(), so it is recorded by hand for
  // tear-down.
  made_.push_back(copy);
  ASSERT_EQ(surfaceAttribsOn(copy), 1);
  ENTITY* copied = heldBy(copy)->surface;
  ASSERT_NE(copied, nullptr);
  EXPECT_NE(copied, plane);
  EXPECT_DOUBLE_EQ(heightOf(copied), 3.0);
  EXPECT_EQ(copied->use_count(), 1);
  EXPECT_EQ(plane->use_count(), 1);
}

TEST_F(AnalyticSurfaceTest, AttributeWithoutSurfaceCopiesAndSplitsWithoutOne) {
  ENTITY* face = entity();
  ENTITY* piece = entity();
  new ATTRIB_ANALYT_SURF(face, nullptr);
  const int before = liveCount();
  ENTITY* copy = nullptr;
  ASSERT_TRUE(api_copy_entity(face, copy).ok());
  made_.push_back(copy);
  notify_split(face, piece);
  // The owner's copy and its attribute, and the new piece's attribute: no surface among them.
  EXPECT_EQ(liveCount(), before + 3);
  EXPECT_EQ(heldBy(copy)->surface, nullptr);
  EXPECT_EQ(heldBy(piece)->surface, nullptr);
}

TEST_F(AnalyticSurfaceTest, TransformOfTheOwnerLeavesTheSurfaceAlone) {
  ENTITY* face = entity();
  PLANE* plane = planeAt(4);
  new ATTRIB_ANALYT_SURF(face, plane);
  // A surface that followed its owner would move from z = 4 to z = 14.
  notify_transform(face, translate_transf(VELvector(0, 0, 10)));
  EXPECT_EQ(heldBy(face)->surface, plane);
  EXPECT_DOUBLE_EQ(heightOf(plane), 4.0);
}

TEST_F(AnalyticSurfaceTest, SavedAttributeComesBackWithoutSurface) {
  ENTITY* face = entity();
  new ATTRIB_ANALYT_SURF(face, planeAt(5));
  const SavedText saved = SavedText::parse(saveText(face));
  // One record for the owner and one for the attribute, which is why the attribute is read at
  // index 1 below.
  ASSERT_EQ(saved.records.size(), 2u);  // the surface is not saved
  EXPECT_EQ(saved.tokens(1)[0], "Attrib_Analytic_Srf-attrib");
  EXPECT_EQ(fieldsAfter(saved.tokens(1), 3), "");
  ENTITY_LIST restored;
  ASSERT_TRUE(restoreText(saved.text(), restored).ok());
  made_.push_back(restored[0]);
  ASSERT_EQ(surfaceAttribsOn(restored[0]), 1);
  EXPECT_EQ(heldBy(restored[0])->surface, nullptr);
  ENTITY* copy = nullptr;
  ASSERT_TRUE(api_copy_entity(restored[0], copy).ok());
  made_.push_back(copy);
  EXPECT_EQ(heldBy(copy)->surface, nullptr);
}

TEST_F(AnalyticSurfaceTest, LossInAFailedBlockGivesTheUseBack) {
  ENTITY* face = entity();
  PLANE* plane = planeAt(6);
  auto* held = new ATTRIB_ANALYT_SURF(face, plane);
  // The error raised at the end of the block undoes the loss. The attribute and the plane must
  // come back at their old addresses, with the use count at 1 again.
  API_BEGIN
    held->lose();
    EXPECT_EQ(live_entity(plane), nullptr);  // its last use went with the attribute
    sys_error(veltorv::error_number(veltorv::ApiError::Failed));
  API_END
  EXPECT_FALSE(result.ok());
  ASSERT_EQ(live_entity(held), held);
  EXPECT_EQ(held->surface, plane);
  ASSERT_EQ(live_entity(plane), plane);
  EXPECT_EQ(plane->use_count(), 1);
}

// Levels 1 and 2 count down the class chain to ATTRIB and then this type, level -1 goes one step
// up from this type, and 0 is the type itself. Level 3 lies past the end and gives -1.
TEST(ATTRIB_ANALYT_SURF, IdentityAndDeepCopyAnswer) {
  auto* a = new ATTRIB_ANALYT_SURF();
  EXPECT_EQ(a->identity(0), ATTRIB_ANALYT_SURF_TYPE);
  EXPECT_EQ(a->identity(2), ATTRIB_ANALYT_SURF_TYPE);
  EXPECT_EQ(a->identity(1), ATTRIB_TYPE);
  EXPECT_EQ(a->identity(-1), ATTRIB_TYPE);
  EXPECT_EQ(a->identity(3), -1);
  EXPECT_STREQ(a->type_name(), "Attrib_Analytic_Srf");
  EXPECT_FALSE(a->is_deepcopyable());
  EXPECT_EQ(a->owner(), nullptr);
  EXPECT_EQ(a->surface, nullptr);
  a->lose();
}

}  // namespace
