// The working coordinate system view: placement as a framework transform and the active flag.
#include <gtest/gtest.h>

#include "qirobase/QIROMorph3D.h"
#include "tplgy/QIROTvWCS.h"
#include "veltorv/VELtransf.h"
#include "veltorv/WCS.h"
#include "veltorv/api_entity.h"
#include "veltorv/api_test_hooks.h"
#include "veltorv/error_system.h"
#include "xtorv2k/tplgy/tplgy_test_kit.h"

namespace {

using xtorv2k::test::tag;

TEST(QIROTvWCS, TranslatedSystemHasAnIdentityLinearPart) {
  // The system only moves points, so the morph must come out as an exact identity linear part plus
  // a translation of (3, -2, 7). That is why the checks compare exactly instead of within a
  // tolerance.
  WCS* system = new WCS(translate_transf(VELvector(3, -2, 7)));
  // Starts with scale 5, so the scale of 1 checked below can only come from GetMorph writing it.
  QIROMorph3D morph(5.0);
  EXPECT_EQ(static_cast<std::uint32_t>(tag<QIROTvWCS>(system)->GetMorph(morph)), 0u);
  EXPECT_TRUE(morph.affine().IsIdentity());
  EXPECT_EQ(morph.translation(), QIROPoint3D(3, -2, 7));
  EXPECT_EQ(morph.scaleFactor(), 1.0);
  api_del_entity(system);
}

TEST(QIROTvWCS, RotatedSystemMapsPointsAsTheKernelDoes) {
  // The kernel multiplies a point from the left, so the factor written first acts first: the point
  // is rotated, then shifted by (1, 2, 3).
  const VELtransf toModel = rotate_transf(1.1, VELvector(0, 1, 1)) * translate_transf(VELvector(1, 2, 3));
  WCS* system = new WCS(toModel);
  QIROMorph3D morph;
  ASSERT_EQ(static_cast<std::uint32_t>(tag<QIROTvWCS>(system)->GetMorph(morph)), 0u);
  QIROPoint3D p(0.5, -1.5, 2.0);
  p.Transform(morph, false);
  // The same point goes through the kernel's own transform as the reference. The two paths may
  // round differently, hence the 1e-12 tolerance.
  const VELposition expected = VELposition(0.5, -1.5, 2.0) * toModel;
  EXPECT_NEAR(p[0], expected.x(), 1e-12);
  EXPECT_NEAR(p[1], expected.y(), 1e-12);
  EXPECT_NEAR(p[2], expected.z(), 1e-12);
  api_del_entity(system);
}

TEST(QIROTvWCS, MorphOfNoLiveSystemFailsAndLeavesTheOutputAlone) {
  WCS* gone = new WCS();
  api_del_entity(gone);
  // The scale of 3 is a marker: it must still be there after the failed call.
  QIROMorph3D morph(3.0);
  EXPECT_EQ(static_cast<std::uint32_t>(tag<QIROTvWCS>(gone)->GetMorph(morph)), 0x1000001u);
  EXPECT_EQ(morph.scaleFactor(), 3.0);
}

TEST(QIROTvWCS, ActiveStateIsFalseUntilSet) {
  WCS* system = new WCS();
  QIROTvWCS* view = tag<QIROTvWCS>(system);
  // Starts as the opposite of the expected answer, so a call that wrote nothing would be noticed.
  bool active = true;
  EXPECT_EQ(static_cast<std::uint32_t>(view->GetActiveState(active)), 0u);
  EXPECT_FALSE(active);
  EXPECT_EQ(static_cast<std::uint32_t>(view->SetActiveState(true)), 0u);
  EXPECT_EQ(static_cast<std::uint32_t>(view->GetActiveState(active)), 0u);
  EXPECT_TRUE(active);
  EXPECT_EQ(static_cast<std::uint32_t>(view->SetActiveState(false)), 0u);
  view->GetActiveState(active);
  EXPECT_FALSE(active);
  api_del_entity(system);
}

TEST(QIROTvWCS, FailedBlockKeepsTheFormerState) {
  WCS* system = new WCS();
  QIROTvWCS* view = tag<QIROTvWCS>(system);
  ASSERT_EQ(static_cast<std::uint32_t>(view->SetActiveState(true)), 0u);
  // Makes the first API block after this line fail, which SetActiveState has to report as
  // 0x1000001 without changing the flag. The hook is cleared straight afterwards so that later
  // kernel calls run normally.
  test_hook_fail_nth_api_block(1, veltorv::error_number(veltorv::ApiError::Failed));
  EXPECT_EQ(static_cast<std::uint32_t>(view->SetActiveState(false)), 0x1000001u);
  test_hook_clear_failures();
  // False here, so that true can only have come from the view.
  bool active = false;
  view->GetActiveState(active);
  EXPECT_TRUE(active);

  WCS* gone = new WCS();
  api_del_entity(gone);
  EXPECT_EQ(static_cast<std::uint32_t>(tag<QIROTvWCS>(gone)->SetActiveState(true)), 0x1000001u);
  api_del_entity(system);
}

}  // namespace
