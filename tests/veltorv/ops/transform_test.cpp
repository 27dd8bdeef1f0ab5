// Body transformations, and their folding into the geometry.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "support/kernel/BodyChecker.h"
#include "support/kernel/BodyFixtures.h"
#include "support/kernel/ModelText.h"
#include "support/kernel/OcctBody.h"
#include "veltorv/APOINT.h"
#include "veltorv/ATTRIB_GEN_NAME.h"
#include "veltorv/ATTRIB_GEN_VECTOR.h"
#include "veltorv/BODY.h"
#include "veltorv/ENTITY_LIST.h"
#include "veltorv/FACE.h"
#include "veltorv/LUMP.h"
#include "veltorv/SHELL.h"
#include "veltorv/STRAIGHT.h"
#include "veltorv/SURFACE.h"
#include "veltorv/TRANSFORM.h"
#include "veltorv/VERTEX.h"
#include "veltorv/api_block.h"
#include "veltorv/api_entity.h"
#include "veltorv/api_named_attrib.h"
#include "veltorv/api_topology.h"
#include "veltorv/api_transf.h"
#include "veltorv/entity_registry.h"
#include "veltorv/error_system.h"
#include "veltorv/plane.h"

namespace {

using namespace xtorv::test;

// Checks the two steps by which a body is moved: api_apply_transf records the move on the body,
// and api_change_body_trans then folds it into the points, curves and surfaces or trades it for
// another transformation. Between these steps the stored geometry is still unmoved, and since
// vertexPoints reads stored positions, the tests have to choose carefully when to call it. The
// main test runs every body with every transformation and compares vertices, volume and area,
// while the others cover order, attributes, rollback, entities below a body and bad input.
std::vector<VELposition> vertexPoints(BODY* body) {
  ENTITY_LIST vertices;
  api_get_vertices(body, vertices);
  std::vector<VELposition> out;
  for (int i = 0; i < vertices.count(); ++i) out.push_back(static_cast<VERTEX*>(vertices[i])->position());
  return out;
}

// A transformation with the factor by which it changes lengths. The factor predicts the results:
// areas grow by its square and volumes by its cube, so 2.0 gives 4 and 8, and 0.5 gives 1/4 and
// 1/8. Turns, moves and mirrors leave it at 1.
struct TransformCase {
  const char* name;
  VELtransf transform;
  double scale;
};

const TransformCase kTransforms[] = {
    {"Rigid", rotate_transf(0.7, VELvector(1, 2, 3)) * translate_transf(VELvector(4, -5, 6)), 1.0},
    {"Scale", scale_transf(2.0) * translate_transf(VELvector(1, 1, 1)), 2.0},
    {"Mirror", reflect_transf(VELvector(1, 0, 0)), 1.0},
    {"MirrorTurnAndScale", reflect_transf(VELvector(0, 1, 1)) * rotate_transf(1.1, VELvector(0, 0, 1)) * scale_transf(0.5),
     0.5},
};

struct BodyCase {
  const char* name;
  BODY* (*make)();
};

// makeCone takes an argument, so a lambda without captures wraps it to fit the plain function
// pointer.
const BodyCase kBodies[] = {{"UnitBlock", makeUnitBlock},   {"FullCylinder", makeFullCylinder},
                            {"Cone", [] { return makeCone(true); }}, {"Sphere", makeSphere},
                            {"Torus", makeTorus},           {"SplineBand", makeSplineBand},
                            {"SheetWithHole", makeSheetWithHole}, {"TriangleWire", makeTriangleWire}};

TEST(ApiChangeBodyTrans, FoldingMovesEveryPointCurveAndSurfaceAndKeepsTheBodySound) {
  for (const BodyCase& b : kBodies) {
    for (const TransformCase& t : kTransforms) {
      SCOPED_TRACE(std::string(b.name) + " " + t.name);
      BODY* body = b.make();
      const std::vector<VELposition> before = vertexPoints(body);
      // Points and shape are taken before the move, because the body is changed in place and its
      // old size could not be measured afterwards.
      OcctBody original(body);
      ASSERT_TRUE(api_apply_transf(body, t.transform).ok());
      ASSERT_NE(body->transform(), nullptr);
      // Until it is folded, only the transformation records the move.
      ASSERT_TRUE(api_change_body_trans(body, nullptr).ok());
      // Folding must remove the transformation entity as well as unhook it: one left on the body
      // would move the folded geometry a second time.
      EXPECT_EQ(body->transform(), nullptr);
      EXPECT_EQ(live_entity_count("transform"), 0);
      // Every vertex is where the transform took it (a mirror turns the loops round, so the
      // listing order may change).
      const std::vector<VELposition> after = vertexPoints(body);
      ASSERT_EQ(after.size(), before.size());
      for (std::size_t i = 0; i < before.size(); ++i) {
        const VELposition moved = before[i] * t.transform;
        // Larger than any distance that can occur here, so the first point compared replaces it.
        // Each old vertex is matched with the nearest new one because the order is not fixed.
        double nearest = 1e300;
        for (const VELposition& p : after) nearest = std::fmin(nearest, (p - moved).len());
        EXPECT_LT(nearest, 1e-9) << "vertex " << i;
      }
      const std::vector<Fault> faults = checkBody(body);
      EXPECT_TRUE(faults.empty()) << describe(faults);
      OcctBody moved(body);
      std::string report;
      EXPECT_TRUE(moved.valid(&report)) << report;
      const double s = t.scale;
      // The tolerance grows with the size but never falls below 1e-6, which matters for sheets and
      // wires, whose volume is about zero. For the unit block doubled in size, 1 becomes 8 within
      // 2e-6.
      EXPECT_NEAR(moved.volume(), original.volume() * s * s * s, 1e-6 * (1.0 + std::fabs(original.volume())));
      EXPECT_NEAR(moved.area(), original.area() * s * s, 1e-6 * (1.0 + original.area()));
      api_del_entity(body);
    }
  }
  EXPECT_EQ(live_entity_count(), 0);
}

TEST(ApiApplyTransf, TransformsComposeInTheOrderTheyAreApplied) {
  BODY* body = makeUnitBlock();
  const VELtransf first = translate_transf(VELvector(1, 0, 0));
  const VELtransf second = rotate_transf(M_PI / 2, VELvector(0, 0, 1));
  api_apply_transf(body, first);
  // The second call adds to the transformation already on the body instead of replacing it. Order
  // shows because a turn and a move do not commute: turning first would take (1, 0, 0) to (0, 1,
  // 0) and then to (1, 1, 0).
  api_apply_transf(body, second);
  // (1, 0, 0) moves to (2, 0, 0) and then turns to (0, 2, 0).
  const VELposition p = VELposition(1, 0, 0) * body->transform()->transform();
  EXPECT_LT((p - VELposition(0, 2, 0)).len(), 1e-12);
  api_del_entity(body);
}

TEST(ApiChangeBodyTrans, AttributesHearOfTheMoveOnceAndNotOfTheFolding) {
  BODY* body = makeUnitBlock();
  FACE* face = body->lump()->shell()->face();
  api_add_generic_named_attribute(face, "direction", VELvector(1, 0, 0), SplitKeep, MergeKeepKept, TransApply);
  // TransApply makes the attribute follow the move. The quarter turn takes (1, 0, 0) to (0, 1, 0),
  // and if the folding applied it again the value would be (-1, 0, 0).
  api_apply_transf(body, rotate_transf(M_PI / 2, VELvector(0, 0, 1)));
  api_change_body_trans(body, nullptr);
  ATTRIB_GEN_NAME* found = nullptr;
  api_find_named_attribute(face, "direction", found);
  ASSERT_TRUE(is_ATTRIB_GEN_VECTOR(found));
  EXPECT_LT((static_cast<ATTRIB_GEN_VECTOR*>(found)->value() - VELvector(0, 1, 0)).len(), 1e-12);
  api_del_entity(body);
}

TEST(ApiChangeBodyTrans, ANewTransformationKeepsTheModelWhereItWas) {
  BODY* body = makeFullCylinder();
  api_apply_transf(body, translate_transf(VELvector(0, 0, 3)));
  const VELtransf placed = rotate_transf(0.3, VELvector(1, 0, 0)) * translate_transf(VELvector(5, 0, 0));
  // With a transformation given, the old one is folded in and the stored geometry is set back by
  // the inverse of the new one, so that both together give the same model as before.
  ASSERT_TRUE(api_change_body_trans(body, &placed).ok());
  ASSERT_NE(body->transform(), nullptr);
  // The model position of a vertex is its stored position placed by the new transformation.
  const VELposition model = vertexPoints(body)[0] * body->transform()->transform();
  // The first vertex of the cylinder is made at (-1, 0, 0), and the move by 3 along z puts it at
  // (-1, 0, 3). The new transformation changes how that place is stored, not where it is.
  EXPECT_LT((model - VELposition(-1, 0, 3)).len(), 1e-9);
  api_del_entity(body);
  EXPECT_EQ(live_entity_count(), 0);
}

TEST(ApiChangeBodyTrans, AFailedBlockLeavesTheBodyAsItWas) {
  BODY* body = makeCone(true);
  // A mirror is the harder case for a rollback, because folding it also turns the loops round, and
  // those links have to be restored along with the geometry.
  api_apply_transf(body, reflect_transf(VELvector(0, 0, 1)));
  const std::string before = modelText(body);
  const int entitiesBefore = live_entity_count();
  // The lambda is called at once. It gives the block macros a function of their own to return the
  // outcome from, and its error comes after the folding has already finished.
  const outcome failed = [&] {
    API_BEGIN
      check_outcome(api_change_body_trans(body, nullptr));
      sys_error(veltorv::error_number(veltorv::ApiError::Failed));
    API_END
    return result;
  }();
  EXPECT_FALSE(failed.ok());
  EXPECT_EQ(modelText(body), before);
  EXPECT_EQ(live_entity_count(), entitiesBefore);
  api_del_entity(body);
}

TEST(ApiApplyTransf, GeometryAndTopologyBelowABodyMoveThemselves) {
  SURFACE* surface = make_surface(plane(VELposition(0, 0, 0), VELunit_vector(0, 0, 1)));
  // A surface outside any body has nowhere to record a transformation, so its equation changes at
  // once and no folding is needed.
  ASSERT_TRUE(api_apply_transf(surface, translate_transf(VELvector(0, 0, 2))).ok());
  EXPECT_LT((surface->equation().eval_position(VELpar_pos(0, 0)) - VELposition(0, 0, 2)).len(), 1e-15);
  // A face of a body: its surface and its edges' curves and points move; the body keeps no
  // transformation.
  BODY* body = makeSquareSheet();
  FACE* face = body->lump()->shell()->face();
  ASSERT_TRUE(api_apply_transf(face, translate_transf(VELvector(0, 0, 1))).ok());
  EXPECT_EQ(body->transform(), nullptr);
  // The square is made at z = 0. The stored positions already read 1.0, so the move went into the
  // geometry and was not left on the body.
  for (const VELposition& p : vertexPoints(body)) EXPECT_DOUBLE_EQ(p.z(), 1.0);
  EXPECT_TRUE(checkBody(body).empty()) << describe(checkBody(body));
  api_del_entity(body);
  // The surface belongs to no face, so deleting the body does not reach it.
  surface->lose();
  EXPECT_EQ(live_entity_count(), 0);
}

TEST(ApiApplyTransf, BadInputIsRefused) {
  BODY* body = makeUnitBlock();
  // A flattening map (every point into the plane z = 0) cannot be undone.
  const VELtransf flat(VELmatrix(VELvector(1, 0, 0), VELvector(0, 1, 0), VELvector(0, 0, 0)), VELvector(), 1.0, false,
                       false, true);
  EXPECT_EQ(api_apply_transf(body, flat).error_number(), veltorv::error_number(veltorv::ApiError::BadArgument));
  EXPECT_EQ(api_apply_transf(nullptr, VELtransf()).error_number(), veltorv::error_number(veltorv::ApiError::NullInput));
  // Neither refused call may leave a transformation on the body.
  EXPECT_EQ(body->transform(), nullptr);
  STRAIGHT* notABody = new STRAIGHT();
  // The cast gets a live entity of another class past the type system, so the call has to check
  // the class itself before treating it as a body.
  EXPECT_EQ(api_change_body_trans(reinterpret_cast<BODY*>(notABody), nullptr).error_number(),
            veltorv::error_number(veltorv::ApiError::WrongType));
  notABody->lose();
  api_del_entity(body);
  // Comes after the deletion on purpose: the same pointer that was a valid body above must now be
  // reported as no longer live.
  EXPECT_EQ(api_change_body_trans(body, nullptr).error_number(), veltorv::error_number(veltorv::ApiError::NotLive));
}

}  // namespace
