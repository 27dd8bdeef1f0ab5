// Generic named attributes: every kind written and read back, lookups by name, removal, and the
// errors of the api_ functions.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "attrib_test_support.h"
#include "veltorv/APOINT.h"
#include "veltorv/ATTRIB_GEN_INTEGER.h"
#include "veltorv/ATTRIB_GEN_REAL.h"
#include "veltorv/ATTRIB_GEN_STRING.h"
#include "veltorv/ATTRIB_GEN_VECTOR.h"
#include "veltorv/ATTRIB_GEN_WSTRING.h"
#include "veltorv/VELvector.h"
#include "veltorv/api_named_attrib.h"
#include "veltorv/error_system.h"

namespace {

using attrib_test::chainOf;
using attrib_test::KernelTest;
using veltorv::ApiError;
using veltorv::error_number;

// Exercises generic named attributes along two routes, the api_ functions, which check their
// arguments and report an outcome, and the constructors, which attach directly to an owner. Values
// are read back through a lookup by name or by walking the owner's chain, with a type test before
// each downcast. Attributes are not handed to keep(): they belong to their owner, which the
// inherited TearDown loses, and the live count then shows whether they went with it.
class NamedAttrib : public KernelTest {};

// The texts of every generic named attribute called name on e, in chain order (values shown as
// text so that rows of all kinds compare alike).
std::vector<std::string> namedValues(const ENTITY* e, const char* name) {
  std::vector<std::string> values;
  // The search by the common base type finds the attributes of all value kinds, so the name and
  // the kind still have to be sorted out inside the loop.
  for (ATTRIB* a = find_attrib(e, ATTRIB_GEN_NAME_TYPE); a != nullptr;
       a = find_next_attrib(a, ATTRIB_GEN_NAME_TYPE)) {
    const ATTRIB_GEN_NAME* named = static_cast<const ATTRIB_GEN_NAME*>(a);
    if (!named->has_name(name)) continue;
    // Only string and integer values are turned into text. A real, wide string or vector attribute
    // with a matching name adds no entry, so a test that uses those kinds must read them another
    // way.
    if (is_ATTRIB_GEN_STRING(named))
      values.push_back(static_cast<const ATTRIB_GEN_STRING*>(named)->value());
    if (is_ATTRIB_GEN_INTEGER(named)) {
      values.push_back(std::to_string(static_cast<const ATTRIB_GEN_INTEGER*>(named)->value()));
    }
  }
  return values;
}

TEST_F(NamedAttrib, EveryKindIsWrittenByTheApiAndReadBackWithItsActions) {
  APOINT* owner = keep(new APOINT());
  struct KindCase {
    const char* name;
    // Each row adds through a lambda because the value's type selects the overload: int, double,
    // narrow text, wide text or VELvector. The loop can then treat all rows alike.
    std::function<outcome(ENTITY*, const char*)> add;
    // Tests the kind first and the value second, so a value stored as the wrong kind gives false
    // instead of a bad cast.
    std::function<bool(const ATTRIB_GEN_NAME*)> holdsValue;
  };
  const KindCase cases[] = {
      {"ATTRIB_XTORV_LAYER",
       [](ENTITY* e, const char* n) {
         // CopyCopy differs from CopyKeep, the fallback for unusable numbers, so reading it back
         // shows that the action was really passed on.
         return api_add_generic_named_attribute(e, n, -42, SplitKeep, MergeKeepKept, TransIgnore,
                                                CopyCopy);
       },
       [](const ATTRIB_GEN_NAME* a) {
         return is_ATTRIB_GEN_INTEGER(a) &&
                static_cast<const ATTRIB_GEN_INTEGER*>(a)->value() == -42;
       }},
      {"ATTRIB_XTORV_CONVFACT",
       [](ENTITY* e, const char* n) {
         return api_add_generic_named_attribute(e, n, 25.4, SplitKeep, MergeKeepKept, TransIgnore,
                                                CopyCopy);
       },
       [](const ATTRIB_GEN_NAME* a) {
         // Exact comparison is right here: the value is stored and returned without arithmetic, so
         // even 25.4, which has no exact binary form, must come back identical.
         return is_ATTRIB_GEN_REAL(a) && static_cast<const ATTRIB_GEN_REAL*>(a)->value() == 25.4;
       }},
      {"PSET",
       [](ENTITY* e, const char* n) {
         return api_add_generic_named_attribute(e, n, "set 7", SplitKeep, MergeKeepKept,
                                                TransIgnore, CopyCopy);
       },
       [](const ATTRIB_GEN_NAME* a) {
         return is_ATTRIB_GEN_STRING(a) &&
                std::strcmp(static_cast<const ATTRIB_GEN_STRING*>(a)->value(), "set 7") == 0;
       }},
      {"ATTRIB_XTORV_NAME",
       [](ENTITY* e, const char* n) {
         return api_add_generic_named_attribute(e, n, L"Gr\u00fc\u00dfe \u6587", SplitKeep,
                                                MergeKeepKept, TransIgnore, CopyCopy);
       },
       [](const ATTRIB_GEN_NAME* a) {
         // Wrapped in a wstring so that the characters are compared; comparing the two pointers
         // would say nothing about the text.
         return is_ATTRIB_GEN_WSTRING(a) &&
                std::wstring(static_cast<const ATTRIB_GEN_WSTRING*>(a)->value()) ==
                    L"Gr\u00fc\u00dfe \u6587";
       }},
      {"MDI_VECTOR",
       [](ENTITY* e, const char* n) {
         return api_add_generic_named_attribute(e, n, VELvector(1, -2, 3), SplitKeep, MergeKeepKept,
                                                TransIgnore, CopyCopy);
       },
       [](const ATTRIB_GEN_NAME* a) {
         if (!is_ATTRIB_GEN_VECTOR(a)) return false;
         const VELvector& v = static_cast<const ATTRIB_GEN_VECTOR*>(a)->value();
         return v.x() == 1 && v.y() == -2 && v.z() == 3;
       }},
  };
  for (const KindCase& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(c.add(owner, c.name).ok());
    ATTRIB_GEN_NAME* found = nullptr;
    // The attributes of the earlier rows are still on the owner, so from the second row on the
    // lookup must also pass over other names and kinds.
    ASSERT_TRUE(api_find_named_attribute(owner, c.name, found).ok());
    ASSERT_NE(found, nullptr);
    EXPECT_STREQ(found->name(), c.name);
    EXPECT_TRUE(c.holdsValue(found));
    EXPECT_EQ(found->get_split_action(), SplitKeep);
    EXPECT_EQ(found->get_merge_action(), MergeKeepKept);
    EXPECT_EQ(found->get_trans_action(), TransIgnore);
    EXPECT_EQ(found->get_copy_action(), CopyCopy);
  }
  // One attribute per row: no call replaced an earlier attribute or added an extra one.
  EXPECT_EQ(chainOf(owner).size(), std::size(cases));
}

TEST_F(NamedAttrib, ConstructorsAttachAndSettersChangeTheValue) {
  APOINT* owner = keep(new APOINT());
  // Creating an attribute with an owner is enough to attach it; no separate call is made, and the
  // owner's loss takes it along.
  ATTRIB_GEN_INTEGER* layer = new ATTRIB_GEN_INTEGER(
      owner, "VELATTRIB_UNBOUNDED_PLANE", 1, SplitCopy, MergeKeepKept, TransIgnore, CopyCopy);
  ATTRIB_GEN_WSTRING* name = new ATTRIB_GEN_WSTRING(owner, "ATTRIB_XTORV_NAME", L"part");
  // A null text is accepted by the constructor and read back as an empty string, whereas the api_
  // function refuses it with BadArgument.
  ATTRIB_GEN_STRING* text = new ATTRIB_GEN_STRING(owner, "MDI", nullptr);
  ATTRIB_GEN_VECTOR* vector = new ATTRIB_GEN_VECTOR(owner, "v");
  ATTRIB_GEN_REAL* real = new ATTRIB_GEN_REAL(owner, "r", 0.5);
  // New attributes go to the end of the chain, so it lists them in the order of construction.
  // Lookups that give the first match depend on this.
  EXPECT_EQ(chainOf(owner), (std::vector<ATTRIB*>{layer, name, text, vector, real}));
  EXPECT_EQ(layer->get_split_action(), SplitCopy);
  EXPECT_STREQ(text->value(), "");

  // The setters change the attributes in place, and the same pointers are read again below. The
  // new values differ from the constructed ones, so a setter without effect would be noticed.
  layer->set_value(2);
  name->set_value(L"outer|part");
  text->set_value("m");
  vector->set_value(VELvector(0, 0, 1));
  real->set_value(-1.25);
  EXPECT_EQ(layer->value(), 2);
  EXPECT_EQ(std::wstring(name->value()), L"outer|part");
  EXPECT_STREQ(text->value(), "m");
  EXPECT_EQ(vector->value().z(), 1);
  EXPECT_EQ(real->value(), -1.25);

  // Action numbers outside 0 to 2 are taken as 1.
  ATTRIB_GEN_INTEGER* odd = new ATTRIB_GEN_INTEGER(
      owner, "odd", 0, static_cast<split_action>(7), static_cast<merge_action>(-1),
      static_cast<trans_action>(3), static_cast<copy_action>(9));
  // The four expected names are the actions numbered 1. The constructor corrects 7, -1, 3 and 9
  // silently, while the api_ function reports such numbers as BadArgument and adds nothing.
  EXPECT_EQ(odd->get_split_action(), SplitKeep);
  EXPECT_EQ(odd->get_merge_action(), MergeKeepKept);
  EXPECT_EQ(odd->get_trans_action(), TransIgnore);
  EXPECT_EQ(odd->get_copy_action(), CopyKeep);
}

TEST_F(NamedAttrib, LookupsGiveTheFirstOfSeveralAndCompareTheWholeName) {
  APOINT* owner = keep(new APOINT());
  ASSERT_TRUE(api_add_generic_named_attribute(owner, "ATTRIB_XTORV_ALIAS", "one").ok());
  // Sits between the two equal names and shares their whole text as a prefix, so a comparison that
  // stops at the shorter length would return three values instead of two.
  ASSERT_TRUE(api_add_generic_named_attribute(owner, "ATTRIB_XTORV_ALIAS2", "other").ok());
  ASSERT_TRUE(api_add_generic_named_attribute(owner, "ATTRIB_XTORV_ALIAS", "two").ok());
  EXPECT_EQ(namedValues(owner, "ATTRIB_XTORV_ALIAS"), (std::vector<std::string>{"one", "two"}));

  ATTRIB_GEN_NAME* found = nullptr;
  ASSERT_TRUE(api_find_named_attribute(owner, "ATTRIB_XTORV_ALIAS", found).ok());
  ASSERT_NE(found, nullptr);
  // Names need not be unique. The lookup gives the attribute added first, so "two" can only be
  // reached by walking the chain.
  EXPECT_STREQ(static_cast<ATTRIB_GEN_STRING*>(found)->value(), "one");

  // A prefix, a longer name and another case are other names: good outcome, nothing found, and
  // the out value is cleared even when it held something.
  for (const char* other :
       {"ATTRIB_XTORV_ALIA", "ATTRIB_XTORV_ALIAS22", "attrib_xtorv_alias", ""}) {
    SCOPED_TRACE(other);
    // Starts out pointing at a real attribute, so the null expected below can only come from the
    // call having written it.
    ATTRIB_GEN_NAME* none = found;
    EXPECT_TRUE(api_find_named_attribute(owner, other, none).ok());
    EXPECT_EQ(none, nullptr);
  }
}

TEST_F(NamedAttrib, RemovalLosesEveryAttributeOfThatNameOnly) {
  APOINT* owner = keep(new APOINT());
  ASSERT_TRUE(api_add_generic_named_attribute(owner, "x", 1).ok());
  ASSERT_TRUE(api_add_generic_named_attribute(owner, "y", 2).ok());
  // The second x holds a string and the first an integer: removal goes by name alone, whatever the
  // kind of value.
  ASSERT_TRUE(api_add_generic_named_attribute(owner, "x", "again").ok());
  ASSERT_TRUE(api_remove_generic_named_attribute(owner, "x").ok());
  EXPECT_TRUE(namedValues(owner, "x").empty());
  EXPECT_EQ(namedValues(owner, "y"), std::vector<std::string>{"2"});
  // Removing a name that is not there is a success that changes nothing, unlike removing a
  // non-member from a group, which fails.
  EXPECT_TRUE(api_remove_generic_named_attribute(owner, "absent").ok());
  // Counts the whole chain, since namedValues shows only two kinds of value. Of the three
  // attributes added, y alone is left.
  EXPECT_EQ(chainOf(owner).size(), 1u);
}

TEST_F(NamedAttrib, BadArgumentsFailWithTheirCauseAndAddNothing) {
  APOINT* owner = keep(new APOINT());
  APOINT* gone = new APOINT();
  // The lost point supplies the NotLive cases for adding and removing; owner stays alive, so the
  // other rows fail for their own cause.
  gone->lose();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct BadCase {
    const char* name;
    std::function<outcome()> call;
    ApiError cause;
  };
  const BadCase cases[] = {
      {"NullEntity", [] { return api_add_generic_named_attribute(nullptr, "n", 1); },
       ApiError::NullInput},
      {"DeadEntity", [gone] { return api_add_generic_named_attribute(gone, "n", 1); },
       ApiError::NotLive},
      {"NullName", [owner] { return api_add_generic_named_attribute(owner, nullptr, 1); },
       ApiError::BadArgument},
      {"EmptyName", [owner] { return api_add_generic_named_attribute(owner, "", 1); },
       ApiError::BadArgument},
      {"SplitActionThree",
       [owner] {
         // Three is the first number above the valid range 0 to 2, and -1 in the copy action row
         // is the first below it, so both ends are covered.
         return api_add_generic_named_attribute(owner, "n", 1, static_cast<split_action>(3));
       },
       ApiError::BadArgument},
      {"NegativeCopyAction",
       [owner] {
         return api_add_generic_named_attribute(owner, "n", 1, SplitKeep, MergeKeepKept,
                                                TransIgnore, static_cast<copy_action>(-1));
       },
       ApiError::BadArgument},
      {"NotANumber", [owner, nan] { return api_add_generic_named_attribute(owner, "n", nan); },
       ApiError::BadArgument},
      {"NullText",
       [owner] {
         // The cast picks the narrow text overload. A bare nullptr would fit the wide text
         // overload just as well and would not compile.
         return api_add_generic_named_attribute(owner, "n", static_cast<const char*>(nullptr));
       },
       ApiError::BadArgument},
      {"NullWideText",
       [owner] {
         return api_add_generic_named_attribute(owner, "n", static_cast<const wchar_t*>(nullptr));
       },
       ApiError::BadArgument},
      {"InfiniteVector",
       [owner, inf] { return api_add_generic_named_attribute(owner, "n", VELvector(0, inf, 0)); },
       ApiError::BadArgument},
      {"FindOnNull",
       [] {
         // Null is passed where the entity belongs and the out value is an ordinary variable, so
         // the entity is the only possible cause of the failure.
         ATTRIB_GEN_NAME* found = nullptr;
         return api_find_named_attribute(nullptr, "n", found);
       },
       ApiError::NullInput},
      {"FindWithNullName",
       [owner] {
         ATTRIB_GEN_NAME* found = nullptr;
         return api_find_named_attribute(owner, nullptr, found);
       },
       ApiError::BadArgument},
      {"RemoveOnDead", [gone] { return api_remove_generic_named_attribute(gone, "n"); },
       ApiError::NotLive},
  };
  for (const BadCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Compares the error number and not just the failure, so a call refused for another reason
    // than the one named in its row still fails the test.
    EXPECT_EQ(c.call().error_number(), error_number(c.cause));
  }
  // A null chain head means that no refused call left an attribute behind, including those that
  // failed only on the value or on the last action.
  EXPECT_EQ(owner->attrib(), nullptr);
}

}  // namespace
