// The model box of a moved face: the same whether the face keeps a bound or the box is computed
// afresh. The sheet [0, 1]^2 at z = 0 gives hand-worked boxes for each move.
#include "veltorv/face_box.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "support/kernel/BodyFixtures.h"
#include "support/kernel/TopologyLists.h"
#include "veltorv/BODY.h"
#include "veltorv/FACE.h"
#include "veltorv/VELbox.h"
#include "veltorv/VELtransf.h"
#include "veltorv/api_entity.h"
#include "veltorv/entity_registry.h"

using namespace xtorv::test;

namespace {

struct BodyDeleter {
  void operator()(BODY* body) const { api_del_entity(body); }
};
using BodyPtr = std::unique_ptr<BODY, BodyDeleter>;

void expectBox(const VELbox& box, const VELposition& low, const VELposition& high) {
  ASSERT_FALSE(box.empty());
  EXPECT_NEAR((box.low() - low).len(), 0.0, 1e-12);
  EXPECT_NEAR((box.high() - high).len(), 0.0, 1e-12);
}

class FaceBox : public ::testing::Test {
protected:
  void SetUp() override { before_ = live_entity_count(); }
  void TearDown() override { EXPECT_EQ(live_entity_count(), before_) << "entities leaked"; }
  int before_ = 0;
};

TEST_F(FaceBox, MovedFaceHasTheSameBoxWithOrWithoutAKeptBound) {
  const double r = std::sqrt(0.5);
  struct MoveCase {
    const char* name;
    VELtransf move;
    VELposition low, high;
  };
  const MoveCase cases[] = {
      {"Translation", translate_transf(VELvector(10, 0, 0)), VELposition(10, 0, 0), VELposition(11, 1, 0)},
      // The square's corners turn to (0,0), (r,r), (-r,r), (0,2r).
      {"EighthTurnAboutZ", rotate_transf(std::atan(1.0), VELvector(0, 0, 1)), VELposition(-r, 0, 0),
       VELposition(r, 2 * r, 0)},
      {"ScaleThenShift", scale_transf(2.0) * translate_transf(VELvector(0, 0, 3)), VELposition(0, 0, 3),
       VELposition(2, 2, 3)},
      {"MirrorInX", scale_transf(-1.0, 1.0, 1.0), VELposition(-1, 0, 0), VELposition(0, 1, 0)},
  };
  for (const MoveCase& c : cases) {
    SCOPED_TRACE(c.name);
    BodyPtr body(makeSquareSheet());
    FACE* face = firstFace(body.get());
    ASSERT_EQ(face->bound(), nullptr);
    expectBox(get_face_box(face, &c.move), c.low, c.high);
    face->set_bound(new VELbox(get_face_box(face)));
    expectBox(get_face_box(face, &c.move), c.low, c.high);
    // The kept bound itself stays in the face's space.
    expectBox(*face->bound(), VELposition(0, 0, 0), VELposition(1, 1, 0));
  }
}

TEST_F(FaceBox, KeptBoundIsUsedAndMovedByItsCorners) {
  BodyPtr body(makeSquareSheet());
  FACE* face = firstFace(body.get());
  face->set_bound(new VELbox(VELposition(10, 10, 10), VELposition(11, 12, 13)));
  expectBox(get_face_box(face), VELposition(10, 10, 10), VELposition(11, 12, 13));
  const VELtransf shift = translate_transf(VELvector(5, 0, 0));
  expectBox(get_face_box(face, &shift), VELposition(15, 10, 10), VELposition(16, 12, 13));
  // A quarter turn about z takes (x, y) to (-y, x).
  const VELtransf quarter = rotate_transf(2.0 * std::atan(1.0), VELvector(0, 0, 1));
  expectBox(get_face_box(face, &quarter), VELposition(-12, 10, 10), VELposition(-10, 11, 13));
  expectBox(*face->bound(), VELposition(10, 10, 10), VELposition(11, 12, 13));
}

}  // namespace
