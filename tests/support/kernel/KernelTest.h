#pragma once
// What kernel tests share: a body deleted at the end of its scope, and a fixture that checks the
// registry holds as many entities after a test as before it (and clears the failure hooks).
// Header only: the kit's library does not link the test framework.
#include <memory>

#include <gtest/gtest.h>

#include "veltorv/BODY.h"
#include "veltorv/api_entity.h"
#include "veltorv/api_test_hooks.h"
#include "veltorv/entity_registry.h"

namespace xtorv::test {

struct BodyDeleter {
  void operator()(BODY* body) const {
    if (is_live_entity(body)) api_del_entity(body);
  }
};
using BodyPtr = std::unique_ptr<BODY, BodyDeleter>;

class LeakCheckedTest : public ::testing::Test {
protected:
  void SetUp() override { before_ = live_entity_count(); }
  void TearDown() override {
    test_hook_clear_failures();
    EXPECT_EQ(live_entity_count(), before_) << "entities leaked";
  }

private:
  int before_ = 0;
};

}  // namespace xtorv::test
