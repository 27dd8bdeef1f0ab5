// The option objects are read all over the connector with "null means not set"; a name that
// reaches the wrong member, or a reset that leaves one behind, changes what a later translation
// does without any error.
#include "qirotorvbase/Tv_OptionDoc.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "qirobase/QIROOption.h"
#include "qirobase/QIROOptionUtils.h"
#include "qiroovrel/Gk_Observable.h"

namespace {

// The options are static, so they outlive a single test; resetting on both sides gives each test a
// null start and leaves nothing set for whatever runs next in the process.
class Tv_OptionDocTest : public ::testing::Test {
protected:
  void SetUp() override { Tv_OptionDoc::Reset(); }
  void TearDown() override { Tv_OptionDoc::Reset(); }
};

TEST_F(Tv_OptionDocTest, EveryMemberIsNullUntilSet) {
  // Without a lower bound on the count, an empty name table would let the loop below pass without
  // checking anything.
  ASSERT_GT(Tv_OptionDoc::Count(), 100);
  for (int i = 0; i < Tv_OptionDoc::Count(); ++i) {
    SCOPED_TRACE(Tv_OptionDoc::NameAt(i));
    EXPECT_EQ(Tv_OptionDoc::Get(Tv_OptionDoc::NameAt(i)), nullptr);
  }
  // These reads bypass the name lookup: a Get that always answered null would satisfy the loop but
  // could not hide a member that is set.
  EXPECT_EQ(Tv_OptionDoc::HealBody, nullptr);
  EXPECT_EQ(Tv_OptionDoc::_loopsRepairLimit, nullptr);
  EXPECT_EQ(Tv_OptionDoc::RemoveSliverFaceTolerance, nullptr);
  EXPECT_EQ(Tv_OptionDoc::ImportPhase.GetObservable(), nullptr);
}

TEST_F(Tv_OptionDocTest, NamesAreSortedAndUnique) {
  for (int i = 1; i < Tv_OptionDoc::Count(); ++i) {
    // Strictly less between neighbours proves order and uniqueness at once, since two equal names
    // would give strcmp 0 and fail.
    EXPECT_LT(std::strcmp(Tv_OptionDoc::NameAt(i - 1), Tv_OptionDoc::NameAt(i)), 0)
        << Tv_OptionDoc::NameAt(i);
  }
  // An index just outside either end, -1 or Count(), must give null rather than a read past the
  // table.
  EXPECT_EQ(Tv_OptionDoc::NameAt(-1), nullptr);
  EXPECT_EQ(Tv_OptionDoc::NameAt(Tv_OptionDoc::Count()), nullptr);
}

// Each name must own exactly one object: setting it sets that member and no other.
TEST_F(Tv_OptionDocTest, SettingOneNameSetsThatMemberAlone) {
  const int count = Tv_OptionDoc::Count();
  for (int i = 0; i < count; ++i) {
    const char* name = Tv_OptionDoc::NameAt(i);
    SCOPED_TRACE(name);
    // The previous round left its own name set; without this reset the inner loop would find it
    // non-null from the second round on.
    Tv_OptionDoc::Reset();
    // Storing i + 1 gives every name a different number, starting at 1, so a value cannot be
    // mistaken for a neighbour's.
    ASSERT_TRUE(Tv_OptionDoc::Set(name, QIROValue(i + 1)));
    const QIROOption* option = Tv_OptionDoc::Get(name);
    ASSERT_NE(option, nullptr);
    EXPECT_EQ(QIROOptionUtils::GetIntValue(option), i + 1);
    QIROString optionName;
    EXPECT_EQ(option->GetName(optionName), 0u);
    EXPECT_EQ(optionName, QIROString(name));
    // Every other name is read back after each Set, which is what exposes two names sharing a
    // member; with 101 names that is 101 * 100 = 10,100 reads.
    for (int j = 0; j < count; ++j) {
      if (j != i) {
        EXPECT_EQ(Tv_OptionDoc::Get(Tv_OptionDoc::NameAt(j)), nullptr) << j;
      }
    }
  }
}

struct NamedMember {
  const char* name;
  // Address of the static pointer, not a copy of it: the pointer is still null when the table is
  // built and is filled only by Set.
  QIROOption** member;
  QIROValue value;
};

// Get and Set could agree with each other and still use the wrong member, so this test compares
// against the members themselves. The names need not match the member names: PID reaches
// TransferAttributePID, and both spellings of the loops limit reach _loopsRepairLimit.
TEST_F(Tv_OptionDocTest, NamesReachTheirStaticMembers) {
  const NamedMember cases[] = {
      {"HealBody", &Tv_OptionDoc::HealBody, QIROValue(true)},
      {"_loopsRepairLimit", &Tv_OptionDoc::_loopsRepairLimit, QIROValue(5)},
      {"LoopsRepairLimit", &Tv_OptionDoc::_loopsRepairLimit, QIROValue(7)},
      {"CheckAndFixReverseBody", &Tv_OptionDoc::_checkAndFixReverseBody, QIROValue(true)},
      {"RemoveSliverFaceTolerance", &Tv_OptionDoc::RemoveSliverFaceTolerance, QIROValue(0.01)},
      {"PID", &Tv_OptionDoc::TransferAttributePID, QIROValue(6)},
      {"PName", &Tv_OptionDoc::TransferAttributePName, QIROValue(4)},
      {"Import_ExtendIfPCrvOutsideSrf", &Tv_OptionDoc::ExtendIfPCrvOutsideSrf, QIROValue(true)},
      {"HealBodyPostProcessJT", &Tv_OptionDoc::HealBodyPostProcessJT, QIROValue(true)},
      {"PreprocessBodyPreProcessProperties", &Tv_OptionDoc::PreprocessBodyPreProcessProperties,
       QIROValue(true)},
  };
  for (const NamedMember& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears the 5 stored through _loopsRepairLimit before LoopsRepairLimit stores 7 in the same
    // member.
    Tv_OptionDoc::Reset();
    ASSERT_TRUE(Tv_OptionDoc::Set(c.name, c.value));
    ASSERT_NE(*c.member, nullptr);
    EXPECT_EQ(Tv_OptionDoc::Get(c.name), *c.member);
    QIROValue stored;
    ASSERT_EQ((*c.member)->GetValue(stored), 0u);
    EXPECT_EQ(stored, c.value);
  }
}

TEST_F(Tv_OptionDocTest, SettingAgainKeepsTheObjectAndTakesTheNewValue) {
  ASSERT_TRUE(Tv_OptionDoc::Set("DoSplineResurface", QIROValue(true)));
  QIROOption* first = Tv_OptionDoc::DoSplineResurface;
  ASSERT_TRUE(Tv_OptionDoc::Set("DoSplineResurface", QIROValue(2)));
  // Code that kept the pointer from the first Set must see the new value, so the object is updated
  // in place, not replaced.
  EXPECT_EQ(Tv_OptionDoc::DoSplineResurface, first);
  EXPECT_EQ(QIROOptionUtils::GetIntValue(Tv_OptionDoc::DoSplineResurface), 2);
  // The second Set also changes the type from bool to int, and GetBoolValue must not read the
  // nonzero 2 as true.
  EXPECT_FALSE(QIROOptionUtils::GetBoolValue(Tv_OptionDoc::DoSplineResurface));
}

// Matching is exact: a different case, a trailing space or an added underscore makes a name
// unknown. ImportPhase is a real static, but it holds an observer and is not an option name.
TEST_F(Tv_OptionDocTest, NamesThatAreNoMembersChangeNothing) {
  for (const char* name : {"", "healbody", "HealBody ", "NoSuchOption", "_HealBody", "_",
                           "ImportPhase", "Import_Mode_Solid_Point"}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(Tv_OptionDoc::IsMember(name));
    EXPECT_FALSE(Tv_OptionDoc::Set(name, QIROValue(true)));
    EXPECT_EQ(Tv_OptionDoc::Get(name), nullptr);
  }
  // Set returning false is not enough; this pass catches a refused name that still wrote to some
  // listed member.
  for (int i = 0; i < Tv_OptionDoc::Count(); ++i) {
    EXPECT_EQ(Tv_OptionDoc::Get(Tv_OptionDoc::NameAt(i)), nullptr) << Tv_OptionDoc::NameAt(i);
  }
}

TEST_F(Tv_OptionDocTest, ResetClearsMembersAndObservers) {
  Gk_Observable observer;
  ASSERT_TRUE(Tv_OptionDoc::Set("TransferAttribute", QIROValue(true)));
  ASSERT_TRUE(Tv_OptionDoc::Set("_fitTolForSplineApprox", QIROValue(-1.0)));
  Tv_OptionDoc::ImportPhase = Gk_ObsWraper(&observer, "Body");
  Tv_OptionDoc::ImportSurfacePhase = Gk_ObsWraper(&observer, "Face");
  Tv_OptionDoc::ImportCurvePhase = Gk_ObsWraper(&observer, "Edge");

  // Called inside the test, while the local observer still exists; TearDown runs only after it has
  // gone out of scope.
  Tv_OptionDoc::Reset();

  EXPECT_EQ(Tv_OptionDoc::TransferAttribute, nullptr);
  EXPECT_EQ(Tv_OptionDoc::_fitTolForSplineApprox, nullptr);
  EXPECT_EQ(Tv_OptionDoc::ImportPhase.GetObservable(), nullptr);
  EXPECT_EQ(Tv_OptionDoc::ImportSurfacePhase.GetObservable(), nullptr);
  EXPECT_EQ(Tv_OptionDoc::ImportCurvePhase.GetObservable(), nullptr);
}

// An absent option and an option set to false must stay distinguishable for the readers that
// test the pointer.
TEST_F(Tv_OptionDocTest, FalseIsNotAbsent) {
  // A null option is accepted here and reads as false, the same answer as the stored false below,
  // so only the pointer tells the two apart.
  EXPECT_FALSE(QIROOptionUtils::GetBoolValue(Tv_OptionDoc::PsetToPolyline));
  ASSERT_TRUE(Tv_OptionDoc::Set("PsetToPolyline", QIROValue(false)));
  ASSERT_NE(Tv_OptionDoc::PsetToPolyline, nullptr);
  EXPECT_FALSE(QIROOptionUtils::GetBoolValue(Tv_OptionDoc::PsetToPolyline));
}

}  // namespace

namespace {

TEST_F(Tv_OptionDocTest, ClearMakesOneMemberAbsentAgain) {
  ASSERT_TRUE(Tv_OptionDoc::Set("ConvertSpline", QIROValue(true)));
  ASSERT_TRUE(Tv_OptionDoc::Set("SplineAsRational", QIROValue(true)));
  // The result says whether the name is a member, not whether a value was removed.
  EXPECT_TRUE(Tv_OptionDoc::Clear("ConvertSpline"));
  EXPECT_EQ(Tv_OptionDoc::ConvertSpline, nullptr);
  EXPECT_NE(Tv_OptionDoc::SplineAsRational, nullptr);
  EXPECT_TRUE(Tv_OptionDoc::Clear("ConvertSpline"));  // absent already: still a member
  EXPECT_FALSE(Tv_OptionDoc::Clear("NoSuchOption"));
}

}  // namespace
