// Minimising a model: faces of one body on equal surfaces come to share one surface entity,
// without a change of shape; nothing is shared across bodies, and a failure changes nothing.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "support/kernel/BodyChecker.h"
#include "support/kernel/BodyFixtures.h"
#include "support/kernel/KernelTest.h"
#include "support/kernel/OcctBody.h"
#include "veltorv/BODY.h"
#include "veltorv/ENTITY_LIST.h"
#include "veltorv/FACE.h"
#include "veltorv/api_entity.h"
#include "veltorv/api_minimize.h"
#include "veltorv/api_test_hooks.h"
#include "veltorv/api_topology.h"
#include "veltorv/entity_registry.h"
#include "veltorv/error_system.h"

namespace {

using namespace xtorv::test;

// Runs api_minimize_entities on fixture bodies and judges it by the number of distinct SURFACE
// pointers their faces hold before and after. Each test builds its bodies, puts them in an
// ENTITY_LIST, makes the call and reads the faces again through surfacesOf. The live entity count
// and the area show that spare surfaces went and the shape stayed.
class Minimize : public LeakCheckedTest {};

// Tells surfaces apart by address, not by shape: two faces on equal but separate planes give two
// entries, so the size falls only when faces hold the same entity.
std::set<const SURFACE*> surfacesOf(BODY* body) {
  ENTITY_LIST faces;
  api_get_faces(body, faces);
  std::set<const SURFACE*> surfaces;
  for (int i = 0; i < faces.count(); ++i) surfaces.insert(static_cast<FACE*>(faces[i])->geometry());
  return surfaces;
}

// Checks the body before measuring it, so each call also tests that it is sound. The checks are
// EXPECT because ASSERT cannot be used in a function that returns a value.
double areaOf(BODY* body) {
  EXPECT_EQ(describe(checkBody(body)), "");
  OcctBody shape(body);
  EXPECT_TRUE(shape.valid());
  return shape.area();
}

TEST_F(Minimize, FacesOnEqualSurfacesShareOne) {
  struct Case {
    const char* name;
    BODY* (*make)();
    std::size_t before, after;
  };
  // The ring's two faces lie on planes through the same root with the same normal; the block's
  // six planes all differ.
  const Case cases[] = {{"SplitRing", makeSplitRingSheet, 2, 1}, {"Block", makeUnitBlock, 6, 6}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BodyPtr body(c.make());
    const double area = areaOf(body.get());
    ASSERT_EQ(surfacesOf(body.get()).size(), c.before);
    // Taken after the body is built and measured, so the later difference comes from the call
    // alone: 2 - 1 = 1 entity fewer for the ring, 6 - 6 = 0 for the block.
    const int live = live_entity_count();
    ENTITY_LIST list;
    list.add(body.get());
    ASSERT_TRUE(api_minimize_entities(list).ok());
    EXPECT_EQ(surfacesOf(body.get()).size(), c.after);
    EXPECT_EQ(live_entity_count(), live - static_cast<int>(c.before - c.after))
        << "the spare surfaces go";
    EXPECT_NEAR(areaOf(body.get()), area, 1e-9);
  }
}

TEST_F(Minimize, BodiesKeepTheirOwnSurfaces) {
  BodyPtr a(makeSplitRingSheet());
  BodyPtr b(makeSplitRingSheet());
  ENTITY_LIST list;
  list.add(a.get());
  // A null entry between the bodies must neither fail the call nor keep it from reaching b.
  list.add(nullptr);
  list.add(b.get());
  ASSERT_TRUE(api_minimize_entities(list).ok());
  const std::set<const SURFACE*> first = surfacesOf(a.get());
  const std::set<const SURFACE*> second = surfacesOf(b.get());
  ASSERT_EQ(first.size(), 1u);
  ASSERT_EQ(second.size(), 1u);
  // Both sheets come from the same maker, so their surfaces are equal in shape; only the body
  // boundary keeps them apart.
  EXPECT_NE(*first.begin(), *second.begin());
}

TEST_F(Minimize, AFailureChangesNothing) {
  BodyPtr body(makeSplitRingSheet());
  BodyPtr gone(makeUnitBlock());
  BODY* dead = gone.get();
  // release() hands over ownership, so the body is not deleted twice; dead is kept only as an
  // address.
  api_del_entity(gone.release());
  ENTITY_LIST withDead;
  // The live body goes in first: a call that worked through the list before checking all of it
  // would already have merged the ring's surfaces.
  withDead.add(body.get());
  withDead.add(dead);
  EXPECT_EQ(api_minimize_entities(withDead).error_number(),
            veltorv::error_number(veltorv::ApiError::NotLive));
  EXPECT_EQ(surfacesOf(body.get()).size(), 2u);

  test_hook_fail_api_function("api_minimize_entities",
                              veltorv::error_number(veltorv::ApiError::Failed));
  ENTITY_LIST list;
  list.add(body.get());
  EXPECT_FALSE(api_minimize_entities(list).ok());
  test_hook_clear_failures();
  EXPECT_EQ(surfacesOf(body.get()).size(), 2u);
}

}  // namespace
