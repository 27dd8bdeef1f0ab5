// Groups and collections: member order, membership found from both sides, nesting and cycles,
// the errors of the api_ functions, the empty behaviour, members that are lost, split, copied,
// merged or replaced, and roll-back of membership.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "attrib_test_support.h"
#include "veltorv/APOINT.h"
#include "veltorv/ATTRIB_GEN_INTEGER.h"
#include "veltorv/ATTRIB_VELCOLLECTION.h"
#include "veltorv/VELCOLLECTION.h"
#include "veltorv/VELGROUP.h"
#include "veltorv/api_collection.h"
#include "veltorv/api_entity.h"
#include "veltorv/attrib_notify.h"
#include "veltorv/error_system.h"

namespace {

using attrib_test::chainOf;
using attrib_test::KernelTest;
using veltorv::ApiError;
using veltorv::error_number;

// Checks membership from both ends: each test changes it through the api_ functions or the notify
// and merge calls, then compares the group's member list with what the members report. The helpers
// below turn the ENTITY_LIST results into vectors, so that a single comparison covers both content
// and order. Entities go through keep(), and the inherited TearDown compares live counts, so a
// membership attribute left on an entity that outlives its test fails that test too.
class Collections : public KernelTest {};

// Reads the group's side of a membership. The list is walked with a cursor that next_from()
// advances until it gives null, so the order of the vector is the member order. A failing call is
// recorded as a failure without stopping the test.
std::vector<ENTITY*> membersOf(VELGROUP* group) {
  ENTITY_LIST list;
  EXPECT_TRUE(api_ct_return_ents(group, list).ok());
  std::vector<ENTITY*> members;
  int cursor = 0;
  while (ENTITY* e = list.next_from(cursor)) members.push_back(e);
  return members;
}

// Reads the member's side: the groups that e belongs to, in the order it joined them. Plain
// collections are left out, so an entity in one group and one plain collection gives one entry
// here.
std::vector<ENTITY*> groupsOf(ENTITY* e) {
  ENTITY_LIST list;
  EXPECT_TRUE(api_ct_return_groups(e, list).ok());
  std::vector<ENTITY*> groups;
  int cursor = 0;
  while (ENTITY* g = list.next_from(cursor)) groups.push_back(g);
  return groups;
}

// The counterpart of groupsOf for plain collections; a group that holds e does not show up here.
// An entity in both kinds needs both helpers, or membershipCount, to see all its memberships.
std::vector<ENTITY*> collectionsOf(ENTITY* e) {
  ENTITY_LIST list;
  EXPECT_TRUE(api_return_collections(e, list).ok());
  std::vector<ENTITY*> collections;
  int cursor = 0;
  while (ENTITY* c = list.next_from(cursor)) collections.push_back(c);
  return collections;
}

// Counts the membership attributes on e itself, for groups and plain collections together, without
// asking the api_ functions. This catches a doubled or leftover attribute that the returned lists
// might not show.
int membershipCount(const ENTITY* e) {
  int n = 0;
  for (ATTRIB* a = find_attrib(e, ATTRIB_CT_TYPE, ATTRIB_VELCOLLECTION_TYPE); a != nullptr;
       a = find_next_attrib(a, ATTRIB_CT_TYPE, ATTRIB_VELCOLLECTION_TYPE)) {
    ++n;
  }
  return n;
}

TEST_F(Collections, GroupsKeepMemberOrderWithoutGaps) {
  VELGROUP* group = keep(new VELGROUP());
  APOINT* a = keep(new APOINT());
  APOINT* b = keep(new APOINT());
  APOINT* c = keep(new APOINT());
  for (ENTITY* e : {a, b, c}) ASSERT_TRUE(api_ct_add_to_group(e, group).ok());
  EXPECT_EQ(membersOf(group), (std::vector<ENTITY*>{a, b, c}));

  ASSERT_TRUE(api_ct_add_to_group(a, group).ok());  // a member already: nothing changes
  ASSERT_TRUE(api_ct_remove_from_group(b, group).ok());
  // Removing b leaves {a, c}; adding it again appends it, so it comes back last and not in its old
  // second place.
  ASSERT_TRUE(api_ct_add_to_group(b, group).ok());
  EXPECT_EQ(membersOf(group), (std::vector<ENTITY*>{a, c, b}));
  // The two counts agree only if the removal left no hole in the list, and index 1 must then be c,
  // which moved up from index 2.
  EXPECT_EQ(group->member_list().count(), group->member_list().iteration_count());
  EXPECT_EQ(group->member_list()[1], c);
  // Adding a twice must not hang a second membership attribute on it.
  EXPECT_EQ(membershipCount(a), 1);
}

TEST_F(Collections, MembershipIsFoundFromTheMemberInJoiningOrder) {
  VELGROUP* layer = keep(new VELGROUP());
  VELGROUP* selection = keep(new VELGROUP());
  VELCOLLECTION* plain = keep(new VELCOLLECTION());
  APOINT* member = keep(new APOINT());
  // Joined in the order selection, plain, layer, while layer was created first: the expected
  // {selection, layer} therefore follows from joining and not from creation.
  ASSERT_TRUE(api_ct_add_to_group(member, selection).ok());
  ASSERT_TRUE(api_add_to_collection(member, plain).ok());
  ASSERT_TRUE(api_ct_add_to_group(member, layer).ok());

  EXPECT_EQ(groupsOf(member), (std::vector<ENTITY*>{selection, layer}));
  EXPECT_EQ(collectionsOf(member), std::vector<ENTITY*>{plain});
  ATTRIB* first = find_attrib(member, ATTRIB_CT_TYPE, ATTRIB_VELCOLLECTION_TYPE);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(static_cast<ATTRIB_VELCOLLECTION*>(first)->collection(), selection);
  EXPECT_TRUE(plain->is_member(member));

  ASSERT_TRUE(api_remove_from_collection(member, plain).ok());
  EXPECT_TRUE(collectionsOf(member).empty());
  // Three memberships less the plain one: both groups are untouched by leaving the collection.
  EXPECT_EQ(membershipCount(member), 2);
}

TEST_F(Collections, CollectionsNestButNeverContainThemselves) {
  VELCOLLECTION* outer = keep(new VELCOLLECTION());
  VELGROUP* middle = keep(new VELGROUP());
  VELCOLLECTION* inner = keep(new VELCOLLECTION());
  APOINT* leaf = keep(new APOINT());
  // Builds the chain outer > middle > inner > leaf, with a group between two plain collections, so
  // that the cycle checks must look through both kinds.
  ASSERT_TRUE(api_add_to_collection(middle, outer).ok());
  ASSERT_TRUE(api_add_to_collection(inner, middle).ok());
  ASSERT_TRUE(api_add_to_collection(leaf, inner).ok());
  EXPECT_TRUE(outer->is_member(middle));
  EXPECT_EQ(collectionsOf(inner),
            std::vector<ENTITY*>{});  // middle is a group, not a plain collection
  EXPECT_EQ(groupsOf(inner), std::vector<ENTITY*>{middle});

  const int refused = error_number(ApiError::BadArgument);
  // Three cycle lengths: outer into itself, outer into inner two levels down, and outer into
  // middle one level down. The last goes through the group function, which must refuse as well.
  EXPECT_EQ(api_add_to_collection(outer, outer).error_number(), refused);
  EXPECT_EQ(api_add_to_collection(outer, inner).error_number(), refused);
  EXPECT_EQ(api_ct_add_to_group(outer, middle).error_number(), refused);
  EXPECT_FALSE(inner->is_member(outer));
  // A refused call must leave no attribute behind on the would-be member. Outer is the top of the
  // chain, so its count is zero.
  EXPECT_EQ(membershipCount(outer), 0);
}

TEST_F(Collections, BadArgumentsFailWithTheirCause) {
  VELGROUP* group = keep(new VELGROUP());
  VELCOLLECTION* plain = keep(new VELCOLLECTION());
  APOINT* member = keep(new APOINT());
  // The attribute belongs to member and goes with it, so it is not handed to keep(). It serves as
  // a live entity of a kind that cannot be a member.
  ATTRIB* attribute = new ATTRIB_GEN_INTEGER(member, "n", 1);
  APOINT* gone = new APOINT();
  // Lost at once, with the pointer retained for the NotLive cases. It is not given to keep()
  // because nothing remains to be lost at the end.
  gone->lose();
  ENTITY_LIST out;
  struct BadCase {
    const char* name;
    std::function<outcome()> call;
    ApiError cause;
  };
  // The reinterpret_casts get an entity of the wrong class past the compiler, so the cause has to
  // come from a check of the entity's real type inside the called function. Each row has one thing
  // wrong, which makes the expected cause unambiguous.
  const BadCase cases[] = {
      {"NullEntity", [&] { return api_ct_add_to_group(nullptr, group); }, ApiError::NullInput},
      {"NullGroup", [&] { return api_ct_add_to_group(member, nullptr); }, ApiError::NullInput},
      {"DeadEntity", [&] { return api_ct_add_to_group(gone, group); }, ApiError::NotLive},
      {"PlainCollectionAsGroup",
       [&] { return api_ct_add_to_group(member, reinterpret_cast<VELGROUP*>(plain)); },
       ApiError::WrongType},
      {"NotACollection",
       [&] { return api_add_to_collection(member, reinterpret_cast<VELCOLLECTION*>(member)); },
       ApiError::WrongType},
      {"AttributeAsMember", [&] { return api_ct_add_to_group(attribute, group); },
       ApiError::WrongType},
      {"RemoveNonMember", [&] { return api_ct_remove_from_group(member, group); },
       ApiError::BadArgument},
      {"RemoveFromDeadGroup",
       [&] { return api_ct_remove_from_group(member, reinterpret_cast<VELGROUP*>(gone)); },
       ApiError::NotLive},
      {"GroupsOfNull", [&] { return api_ct_return_groups(nullptr, out); }, ApiError::NullInput},
      {"MembersOfNull", [&] { return api_ct_return_ents(nullptr, out); }, ApiError::NullInput},
      {"LoseNonGroup", [&] { return api_ct_lose_group(reinterpret_cast<VELGROUP*>(plain)); },
       ApiError::WrongType},
  };
  for (const BadCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.call().error_number(), error_number(c.cause));
  }
  // After all the refused calls the group is still empty, the out list has gained nothing, and
  // plain has survived the attempt to lose it as a group.
  EXPECT_EQ(group->member_count(), 0);
  EXPECT_EQ(out.count(), 0);
  EXPECT_NE(live_entity(plain), nullptr);

  // api_ct_remove has no cellular topology to remove; it refuses dead entities only.
  ENTITY_LIST bodies;
  bodies.add(member);
  EXPECT_TRUE(api_ct_remove(bodies).ok());
  bodies.add(gone);
  EXPECT_EQ(api_ct_remove(bodies).error_number(), error_number(ApiError::NotLive));
}

TEST_F(Collections, EmptyBehaviourDecidesWhetherTheLastMemberTakesTheGroupAlong) {
  VELGROUP* kept = keep(new VELGROUP());
  VELGROUP* dropped = keep(new VELGROUP());
  // Only dropped is changed; kept relies on the default, which is confirmed further down as
  // KeepWhenEmpty.
  dropped->set_empty_behavior(VELCOLLECTION::LoseWhenEmpty);
  APOINT* a = keep(new APOINT());
  APOINT* b = keep(new APOINT());
  for (VELGROUP* g : {kept, dropped}) {
    ASSERT_TRUE(api_ct_add_to_group(a, g).ok());
    ASSERT_TRUE(api_ct_add_to_group(b, g).ok());
  }
  ASSERT_TRUE(api_ct_remove_from_group(a, dropped).ok());
  EXPECT_NE(live_entity(dropped), nullptr);  // one member left
  b->lose();                                 // the last member leaves by being lost
  EXPECT_EQ(live_entity(dropped), nullptr);
  EXPECT_NE(live_entity(kept), nullptr);
  // Losing b also took it out of kept, which had {a, b}. The membership of a in dropped ended with
  // the earlier removal, so kept is the one group it reports.
  EXPECT_EQ(membersOf(kept), std::vector<ENTITY*>{a});
  EXPECT_EQ(groupsOf(a), std::vector<ENTITY*>{kept});

  EXPECT_EQ(kept->empty_behavior(), VELCOLLECTION::KeepWhenEmpty);
  kept->set_empty_behavior(5);  // not a behaviour: keep
  EXPECT_EQ(kept->empty_behavior(), VELCOLLECTION::KeepWhenEmpty);
  kept->set_collection_save_behavior(1);
  EXPECT_EQ(kept->collection_save_behavior(), 1);
}

TEST_F(Collections, LosingTheGroupFreesItsMembersOfIt) {
  VELGROUP* group = keep(new VELGROUP());
  VELGROUP* other = keep(new VELGROUP());
  APOINT* member = keep(new APOINT());
  ASSERT_TRUE(api_ct_add_to_group(member, group).ok());
  ASSERT_TRUE(api_ct_add_to_group(member, other).ok());
  // Other now holds {member, group}, so losing group has to undo memberships in both directions:
  // those of its own members and its own place in other.
  ASSERT_TRUE(api_ct_add_to_group(group, other).ok());  // the group itself sits in another
  ASSERT_TRUE(api_ct_lose_group(group).ok());
  EXPECT_EQ(live_entity(group), nullptr);
  EXPECT_NE(live_entity(member), nullptr);
  EXPECT_EQ(groupsOf(member), std::vector<ENTITY*>{other});
  EXPECT_EQ(membersOf(other), std::vector<ENTITY*>{member});
}

TEST_F(Collections, MembersFollowSplitCopyMergeAndReplace) {
  VELGROUP* group = keep(new VELGROUP());
  APOINT* member = keep(new APOINT());
  APOINT* other = keep(new APOINT());
  ASSERT_TRUE(api_ct_add_to_group(member, group).ok());
  ASSERT_TRUE(api_ct_add_to_group(other, group).ok());

  APOINT* piece = keep(new APOINT());
  // The new piece joins the group of the entity it was split from, appended at the end and not
  // beside member.
  notify_split(member, piece);
  EXPECT_EQ(membersOf(group), (std::vector<ENTITY*>{member, other, piece}));

  ENTITY* copy = nullptr;
  // Copying a member makes the copy a member of the same group, not of a copied group, and with
  // one attribute only.
  ASSERT_TRUE(api_copy_entity(member, copy).ok());
  keep(copy);
  EXPECT_EQ(membersOf(group), (std::vector<ENTITY*>{member, other, piece, copy}));
  EXPECT_EQ(membershipCount(copy), 1);
  EXPECT_EQ(groupsOf(copy), std::vector<ENTITY*>{group});

  APOINT* survivor = keep(new APOINT());
  // Survivor gains the membership carried by piece. Piece is still alive and stays listed, so the
  // group grows from four to five.
  merge_attrib(survivor, piece);
  EXPECT_EQ(membersOf(group), (std::vector<ENTITY*>{member, other, piece, copy, survivor}));

  // The replacement takes the replaced member's place.
  APOINT* replacement = keep(new APOINT());
  // Index 1 passes from other to replacement and the count stays at five. Other remains alive but
  // no longer reports a group.
  notify_replace(other, replacement);
  EXPECT_EQ(membersOf(group), (std::vector<ENTITY*>{member, replacement, piece, copy, survivor}));
  EXPECT_TRUE(groupsOf(other).empty());
  EXPECT_EQ(groupsOf(replacement), std::vector<ENTITY*>{group});

  // A copy of the group itself has no members.
  ENTITY* groupCopy = nullptr;
  ASSERT_TRUE(api_copy_entity(group, groupCopy).ok());
  keep(groupCopy);
  ASSERT_TRUE(is_VELGROUP(groupCopy));
  EXPECT_EQ(static_cast<VELGROUP*>(groupCopy)->member_count(), 0);
  EXPECT_EQ(group->member_count(), 5);
}

// Both sides of a membership, compared with what is expected.
void expectMembership(VELGROUP* group, const std::vector<ENTITY*>& members) {
  EXPECT_EQ(membersOf(group), members);
  // Expects group to be the sole group of each member, so this check does not suit entities that
  // sit in several groups.
  for (ENTITY* m : members) EXPECT_EQ(groupsOf(m), std::vector<ENTITY*>{group});
}

TEST_F(Collections, AFailingBlockRestoresMembershipOnBothSides) {
  VELGROUP* group = keep(new VELGROUP());
  APOINT* a = keep(new APOINT());
  APOINT* b = keep(new APOINT());
  APOINT* c = keep(new APOINT());
  ASSERT_TRUE(api_ct_add_to_group(a, group).ok());
  ASSERT_TRUE(api_ct_add_to_group(b, group).ok());
  {
    // The block mixes an addition, a removal and the loss of a member before it fails, so
    // roll-back has to undo three kinds of change together. Each block has its own braces because
    // API_BEGIN declares the result that is read after API_END.
    API_BEGIN
    check_outcome(api_ct_add_to_group(c, group));
    check_outcome(api_ct_remove_from_group(a, group));
    b->lose();
    // Raises the error that makes the block fail; the steps before it succeeded, so whatever is
    // undone is undone by the roll-back alone.
    sys_error(error_number(ApiError::Failed));
    API_END
    EXPECT_FALSE(result.ok());
  }
  // The order matters: a must return to its first place. Undoing the removal by adding it again
  // would give {b, a}.
  expectMembership(group, {a, b});
  EXPECT_TRUE(groupsOf(c).empty());
  EXPECT_EQ(membershipCount(c), 0);

  // Losing the group in a failing block brings it back with its members.
  {
    API_BEGIN
    group->lose();
    sys_error(error_number(ApiError::Failed));
    API_END
    EXPECT_FALSE(result.ok());
  }
  // Stops the test here if the group did not come back, since the next check reads its members
  // through the same pointer.
  ASSERT_NE(live_entity(group), nullptr);
  expectMembership(group, {a, b});
}

}  // namespace
