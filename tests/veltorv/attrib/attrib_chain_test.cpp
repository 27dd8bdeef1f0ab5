// The attribute chain: append order, the level filters of find_attrib and find_next_attrib,
// identity levels, unhook, move and lose, bad pointers, and roll-back inside failing blocks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "attrib_test_support.h"
#include "veltorv/APOINT.h"
#include "veltorv/ATTRIB_CT.h"
#include "veltorv/ATTRIB_GEN_INTEGER.h"
#include "veltorv/ATTRIB_GEN_REAL.h"
#include "veltorv/ATTRIB_GEN_STRING.h"
#include "veltorv/ATTRIB_GEN_VECTOR.h"
#include "veltorv/ATTRIB_GEN_WSTRING.h"
#include "veltorv/ATTRIB_RGB.h"
#include "veltorv/ATTRIB_VELCOLLECTION.h"
#include "veltorv/METHOD_ARGS.h"
#include "veltorv/METHOD_ID.h"
#include "veltorv/VELGROUP.h"
#include "veltorv/api_collection.h"
#include "veltorv/api_named_attrib.h"
#include "veltorv/error_system.h"

namespace {

using attrib_test::chainOf;
using attrib_test::chainTypes;
using attrib_test::expectWellLinked;
using attrib_test::KernelTest;

// Owners and unattached attributes are passed through keep; attached attributes are not, since
// they go when their owner is lost.
class AttribChain : public KernelTest {};

// A block nested in the caller's: adds an attribute, unhooks b, then fails.
outcome failingInnerBlock(ENTITY* owner, ATTRIB* b) {
  API_BEGIN
  new ATTRIB_GEN_INTEGER(owner, "inner", 9);
  // Together with the new attribute this gives the roll-back both a creation and a chain change to
  // undo.
  b->unhook();
  // Control leaves the block here, and API_END turns the error into a failed result, so the caller
  // gets an ordinary return value to check.
  sys_error(veltorv::error_number(veltorv::ApiError::Failed));
  API_END
  return result;
}

// The colour stands between the two integers so that a filtered walk has to skip over an attribute
// and go on, not stop at the first mismatch.
TEST_F(AttribChain, NewAttributesGoToTheEndAndWalksStartAtTheHead) {
  APOINT* owner = keep(new APOINT());
  ATTRIB* first = new ATTRIB_GEN_INTEGER(owner, "first", 1);
  ATTRIB* colour = new ATTRIB_RGB(owner, 1.0, 0.0, 0.0);
  ATTRIB* second = new ATTRIB_GEN_INTEGER(owner, "second", 2);
  ATTRIB* text = new ATTRIB_GEN_STRING(owner, "text", "t");
  ATTRIB* plain = new ATTRIB(owner);

  EXPECT_EQ(chainOf(owner), (std::vector<ATTRIB*>{first, colour, second, text, plain}));
  expectWellLinked(owner);

  // Each row: a filter (levels 2 and 3) and every attribute find_attrib / find_next_attrib give.
  struct FilterCase {
    const char* name;
    int type2;
    int type3;
    std::vector<ATTRIB*> found;
  };
  // A filter of -1 accepts anything at that level. For NamedIntegers, colour fails at level 2,
  // text passes level 2 but is a string at level 3, and plain has no level 2, which leaves first
  // and second.
  const FilterCase cases[] = {
      {"Any", -1, -1, {first, colour, second, text, plain}},
      {"NamedOfAnyValue", ATTRIB_GEN_NAME_TYPE, -1, {first, second, text}},
      {"NamedIntegers", ATTRIB_GEN_NAME_TYPE, ATTRIB_GEN_INTEGER_TYPE, {first, second}},
      {"AnyKindWithIntegerAtLevelThree", -1, ATTRIB_GEN_INTEGER_TYPE, {first, second}},
      {"Colour", ATTRIB_RGB_TYPE, -1, {colour}},
      // A level-2 class answers -1 at level 3, so asking for a level-3 type never finds it.
      {"ColourWithALevelThreeType", ATTRIB_RGB_TYPE, ATTRIB_GEN_INTEGER_TYPE, {}},
      {"AbsentKind", ATTRIB_CT_TYPE, -1, {}},
  };
  for (const FilterCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<ATTRIB*> found;
    // Both calls need the same filter, because the walk's only state is the attribute last found.
    for (ATTRIB* a = find_attrib(owner, c.type2, c.type3); a != nullptr;
         a = find_next_attrib(a, c.type2, c.type3)) {
      found.push_back(a);
    }
    EXPECT_EQ(found, c.found);
  }
}

TEST_F(AttribChain, IdentityLevelsFollowTheClassTree) {
  APOINT* owner = keep(new APOINT());
  VELGROUP* group = keep(new VELGROUP());
  ASSERT_TRUE(api_ct_add_to_group(owner, group).ok());
  ATTRIB* wide = new ATTRIB_GEN_WSTRING(owner, "w", L"x");
  // The test never makes this attribute itself: adding the owner to the group attaches it. The
  // assertion below has to stop the test on null, as the table calls identity through the pointer.
  ATTRIB* membership = find_attrib(owner, ATTRIB_CT_TYPE, ATTRIB_VELCOLLECTION_TYPE);
  ASSERT_NE(membership, nullptr);

  struct LevelCase {
    const char* name;
    const ENTITY* e;
    int level;
    int expected;
  };
  // Positive levels count down the class tree from the kind, 0 asks for the most derived class,
  // and negative levels count up from it. The wide string has three levels, so 3 and 0 agree, -1
  // and 2 both give the named class, and 4 lies past the end and answers -1.
  const LevelCase cases[] = {
      {"WideMostDerived", wide, 0, ATTRIB_GEN_WSTRING_TYPE},
      {"WideKind", wide, 1, ATTRIB_TYPE},
      {"WideLevelTwo", wide, 2, ATTRIB_GEN_NAME_TYPE},
      {"WideOwnLevel", wide, 3, ATTRIB_GEN_WSTRING_TYPE},
      {"WideAboveOwnLevel", wide, 4, -1},
      {"WideParent", wide, -1, ATTRIB_GEN_NAME_TYPE},
      {"WideGrandparent", wide, -2, ATTRIB_TYPE},
      {"MembershipLevelTwo", membership, 2, ATTRIB_CT_TYPE},
      {"MembershipOwnLevel", membership, 3, ATTRIB_VELCOLLECTION_TYPE},
      {"GroupMostDerived", group, 0, VELGROUP_TYPE},
      {"GroupKind", group, 1, VELCOLLECTION_TYPE},
      {"PointKind", owner, 1, APOINT_TYPE},
      {"PointAboveOwnLevel", owner, 2, -1},
  };
  for (const LevelCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.e->identity(c.level), c.expected);
  }

  EXPECT_TRUE(is_ATTRIB_GEN_WSTRING(wide));
  EXPECT_TRUE(is_ATTRIB_GEN_NAME(wide));
  EXPECT_TRUE(is_ATTRIB(wide));
  EXPECT_FALSE(is_ATTRIB_GEN_STRING(wide));
  EXPECT_FALSE(is_ATTRIB_GEN_WSTRING(nullptr));
  EXPECT_TRUE(is_VELCOLLECTION(group));
  EXPECT_TRUE(is_VELGROUP(group));
  // The class tests accept derived objects but not the reverse: a group is a collection, while a
  // plain collection is no group.
  VELCOLLECTION* plainCollection = keep(new VELCOLLECTION());
  EXPECT_FALSE(is_VELGROUP(plainCollection));
  EXPECT_FALSE(is_ATTRIB(owner));
  // Every class registered with a distinct type number.
  const std::vector<int> types = {ATTRIB_TYPE,
                                  ATTRIB_GEN_NAME_TYPE,
                                  ATTRIB_GEN_INTEGER_TYPE,
                                  ATTRIB_GEN_REAL_TYPE,
                                  ATTRIB_GEN_STRING_TYPE,
                                  ATTRIB_GEN_WSTRING_TYPE,
                                  ATTRIB_GEN_VECTOR_TYPE,
                                  ATTRIB_RGB_TYPE,
                                  ATTRIB_CT_TYPE,
                                  ATTRIB_VELCOLLECTION_TYPE,
                                  VELCOLLECTION_TYPE,
                                  VELGROUP_TYPE,
                                  APOINT_TYPE};
  // Comparing each type only with those before it covers every pair once, 78 pairs for the 13
  // types.
  for (std::size_t i = 0; i < types.size(); ++i) {
    EXPECT_GE(types[i], 2);
    for (std::size_t j = 0; j < i; ++j) EXPECT_NE(types[i], types[j]);
  }
}

TEST_F(AttribChain, UnhookMoveAndLoseKeepBothChainsLinked) {
  APOINT* owner = keep(new APOINT());
  APOINT* other = keep(new APOINT());
  ATTRIB* a = new ATTRIB_GEN_INTEGER(owner, "a", 1);
  ATTRIB* b = new ATTRIB_GEN_INTEGER(owner, "b", 2);
  ATTRIB* c = new ATTRIB_GEN_INTEGER(owner, "c", 3);
  ATTRIB* resident = new ATTRIB_GEN_INTEGER(other, "resident", 4);

  // Taking the middle attribute means a and c must be joined in both directions. The unhooked one
  // stays alive without an owner, so it can be moved afterwards.
  b->unhook();
  EXPECT_EQ(chainOf(owner), (std::vector<ATTRIB*>{a, c}));
  expectWellLinked(owner);
  EXPECT_EQ(b->owner(), nullptr);
  EXPECT_EQ(b->next(), nullptr);
  EXPECT_NE(live_entity(b), nullptr);

  // A move appends at the end of the new chain, behind what is already there, even for an
  // attribute that has no owner.
  b->move(other);
  EXPECT_EQ(chainOf(other), (std::vector<ATTRIB*>{resident, b}));
  expectWellLinked(other);

  a->move(other);  // the head moves: owner's chain now starts at c
  EXPECT_EQ(owner->attrib(), c);
  EXPECT_EQ(chainOf(other), (std::vector<ATTRIB*>{resident, b, a}));
  expectWellLinked(owner);
  expectWellLinked(other);

  // Outside a block this deletes at once. From here b may only be handed to live_entity as an
  // address, not dereferenced; the same holds for resident and a once their owner is lost.
  b->lose();
  EXPECT_EQ(live_entity(b), nullptr);
  EXPECT_EQ(chainOf(other), (std::vector<ATTRIB*>{resident, a}));
  expectWellLinked(other);

  // Losing the owner takes its whole chain with it.
  const int attributes = live_entity_count("attrib_gen_integer");
  // The count was taken after b had gone, and c hangs on the other point, so exactly resident and
  // a account for the drop of two.
  other->lose();
  EXPECT_EQ(live_entity(resident), nullptr);
  EXPECT_EQ(live_entity(a), nullptr);
  EXPECT_EQ(live_entity_count("attrib_gen_integer"), attributes - 2);
}

TEST_F(AttribChain, NullDeadAndBogusEntitiesFindNothingAndAttachNothing) {
  EXPECT_EQ(find_attrib(nullptr), nullptr);
  EXPECT_EQ(find_next_attrib(nullptr), nullptr);

  APOINT* gone = new APOINT();
  ATTRIB* onGone = new ATTRIB_GEN_INTEGER(gone, "x", 1);
  gone->lose();  // outside any block: deleted at once, with its attribute
  // Both pointers are stale here, so the lookups have to recognise a dead entity without relying
  // on what it held.
  EXPECT_EQ(find_attrib(gone), nullptr);
  EXPECT_EQ(find_next_attrib(onGone), nullptr);

  // An address that never held an entity.
  int notAnEntity = 0;
  // Only an int lies at this address, so nothing may be read through it as an entity.
  ENTITY* bogus = reinterpret_cast<ENTITY*>(&notAnEntity);
  EXPECT_EQ(find_attrib(bogus), nullptr);
  // A bad owner does not stop the construction: the attribute exists unattached, and has to be
  // kept because no owner will take it along.
  ATTRIB* orphan = keep(new ATTRIB_GEN_INTEGER(bogus, "y", 2));
  EXPECT_EQ(orphan->owner(), nullptr);
  ATTRIB* loose = keep(new ATTRIB_GEN_INTEGER(nullptr, "z", 3));
  EXPECT_EQ(loose->owner(), nullptr);
  // A move to a bad target leaves the attribute as unattached as it was.
  loose->move(bogus);
  EXPECT_EQ(loose->owner(), nullptr);
}

TEST_F(AttribChain, ChangesInAFailingBlockAreUndoneAndInASucceedingOneKept) {
  APOINT* owner = keep(new APOINT());
  ATTRIB_GEN_INTEGER* a = new ATTRIB_GEN_INTEGER(owner, "a", 1);
  ATTRIB* b = new ATTRIB_RGB(owner, 0.0, 1.0, 0.0);
  APOINT* other = keep(new APOINT());
  // Taken after all four entities exist, so equality later shows that the lost attribute is back
  // and the added one gone.
  const int liveBefore = live_entity_count();

  // Declared outside the block so that its address can still be checked after the roll-back.
  ATTRIB* added = nullptr;
  {
    API_BEGIN
    a->set_value(5);
    added = new ATTRIB_GEN_STRING(owner, "added", "new");
    // By the time of the error the owner's chain holds only the added string. The roll-back must
    // therefore return b from the other point and a from being lost, in their old order.
    b->move(other);
    // Inside a block a loss has to stay reversible: the same pointer is used again below and must
    // show the value 1, from before set_value.
    a->lose();
    sys_error(veltorv::error_number(veltorv::ApiError::Failed));
    API_END
    EXPECT_FALSE(result.ok());
  }
  EXPECT_EQ(chainOf(owner), (std::vector<ATTRIB*>{a, b}));
  expectWellLinked(owner);
  EXPECT_EQ(other->attrib(), nullptr);
  EXPECT_EQ(a->value(), 1);
  EXPECT_EQ(live_entity(added), nullptr);
  EXPECT_EQ(live_entity_count(), liveBefore);

  // A failing inner block undoes only its own work; the outer block's stays.
  {
    API_BEGIN
    a->set_value(7);
    // The outer change to 7 comes before this failure and the "outer" attribute after it, so work
    // on both sides of the inner block must survive.
    EXPECT_FALSE(failingInnerBlock(owner, b).ok());
    new ATTRIB_GEN_INTEGER(owner, "outer", 8);
    API_END
    EXPECT_TRUE(result.ok());
  }
  EXPECT_EQ(a->value(), 7);
  EXPECT_EQ(chainTypes(owner),
            (std::vector<std::string>{"attrib_gen_integer", "attrib_rgb", "attrib_gen_integer"}));
  ATTRIB_GEN_NAME* outer = nullptr;
  // The type list cannot tell "inner" from "outer", as both are integers, so the names are looked
  // up. Searching for an absent name still succeeds and answers null.
  ASSERT_TRUE(api_find_named_attribute(owner, "outer", outer).ok());
  EXPECT_NE(outer, nullptr);
  ATTRIB_GEN_NAME* inner = nullptr;
  ASSERT_TRUE(api_find_named_attribute(owner, "inner", inner).ok());
  EXPECT_EQ(inner, nullptr);
  expectWellLinked(owner);
}

TEST_F(AttribChain, AnApiCallChosenToFailLeavesTheChainAsItWas) {
  APOINT* owner = keep(new APOINT());
  new ATTRIB_GEN_INTEGER(owner, "kept", 1);
  const int err = veltorv::error_number(veltorv::ApiError::Failed);
  test_hook_fail_api_function("api_add_generic_named_attribute", err);
  const outcome result = api_add_generic_named_attribute(owner, "refused", 2);
  // Cleared straight after the one call meant to fail, before any expectation, so that the armed
  // failure cannot reach later calls.
  test_hook_clear_failures();
  EXPECT_EQ(result.error_number(), err);
  EXPECT_EQ(chainTypes(owner), std::vector<std::string>{"attrib_gen_integer"});
}

// The id has to equal the second string of the METHOD_ID for a call to go through; OtherArgs
// differs in just that.
class CountArgs : public METHOD_ARGS {
public:
  const char* id() const override { return "count_args"; }
};

class OtherArgs : public METHOD_ARGS {
public:
  const char* id() const override { return "other_args"; }
};

TEST_F(AttribChain, MethodsAddedToTheAttributeTableReachEveryAttribute) {
  const METHOD_ID counting("h5_count_chain", "count_args");
  // Shares its argument type with the added method, so only the name can make the call miss.
  const METHOD_ID unknown("h5_not_added", "count_args");
  const METHOD_FN chainLength = [](ENTITY* e, const METHOD_ARGS&) {
    int n = 0;
    // The cast relies on the method being added to the attribute table. Counting starts at the
    // attribute called, not at the head of the chain, and so gives at least 1, which keeps it
    // distinct from the 0 of a call that found no method.
    for (ATTRIB* a = static_cast<ATTRIB*>(e); a != nullptr; a = a->next()) ++n;
    return n;
  };
  EXPECT_EQ(ATTRIB::add_method(counting, chainLength), 1);
  APOINT* owner = keep(new APOINT());
  ATTRIB* first = new ATTRIB_GEN_REAL(owner, "r", 1.0);
  new ATTRIB_RGB(owner);
  // The method was added to the base class but is called on a real-valued attribute, so the lookup
  // has to reach the parent's table. Called on the head, it counts the real and the colour.
  EXPECT_EQ(first->call_method(counting, CountArgs()), 2);
  EXPECT_EQ(first->call_method(counting, OtherArgs()), 0);  // argument of another type
  EXPECT_EQ(first->call_method(unknown, CountArgs()), 0);   // in no table
}

}  // namespace
