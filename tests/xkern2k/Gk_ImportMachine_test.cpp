// The import machine decides which path a source body takes; tests and the framework configure
// it per pair of document types, and every configuration must be found in the documented order
// and undone by reset.
#include "xkern2k/Gk_ImportMachine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "qiroovrel/Gk_Observable.h"

namespace {
using Filter = Gk_ImportMachine::Filter;

// The list is kept by hand, so a value added to the enum is checked for its default only once it
// is entered here too.
const Filter kFilters[] = {Filter::Tplgy, Filter::TplgyToTrimAdapter, Filter::TplgyToTrimStitch,
                           Filter::Trim,  Filter::TrimStitch,         Filter::Wire,
                           Filter::Point};

// The machine's rules are static and outlive a single test. Resetting before each test hides what
// earlier code left behind, and resetting afterwards keeps rules set here from reaching later
// tests in the same process.
class Gk_ImportMachineTest : public ::testing::Test {
protected:
  void SetUp() override { Gk_ImportMachine::reset(); }
  void TearDown() override { Gk_ImportMachine::reset(); }
};

TEST_F(Gk_ImportMachineTest, EveryFilterAcceptsByDefault) {
  for (const Filter filter : kFilters) {
    EXPECT_TRUE(Gk_ImportMachine::accepts(filter, "XTorv", "XIges"));
    EXPECT_TRUE(Gk_ImportMachine::accepts(filter, nullptr, nullptr));
  }
  // The loop asks through accepts with the enum value; these calls ask the same through the named
  // queries, which must give the same default.
  EXPECT_TRUE(Gk_ImportMachine::filterForTplgy("XTorv", "XIges"));
  EXPECT_TRUE(Gk_ImportMachine::adapterForTplgyToTrim("XTorv", "XIges"));
  EXPECT_TRUE(Gk_ImportMachine::flagForTplgyToTrimStitch("XTorv", "XIges"));
  EXPECT_TRUE(Gk_ImportMachine::filterForTrim("XTorv", "XIges"));
  EXPECT_TRUE(Gk_ImportMachine::flagForTrimStitch("XTorv", "XIges"));
  EXPECT_TRUE(Gk_ImportMachine::filterForWire("XTorv", "XIges"));
  EXPECT_TRUE(Gk_ImportMachine::filterForPoint("XTorv", "XIges"));
}

TEST_F(Gk_ImportMachineTest, RulesAreFoundForThePairThenTheTargetThenTheSource) {
  // Neighbouring levels of the lookup hold opposite answers. For XTorv from XIges all of them
  // apply, and a lookup that skipped the pair's rule would return the target's true instead of
  // false.
  Gk_ImportMachine::setFilter(Filter::Tplgy, "XTorv", "XIges", false);
  Gk_ImportMachine::setFilter(Filter::Tplgy, "XTorv", nullptr, true);
  Gk_ImportMachine::setFilter(Filter::Tplgy, nullptr, "XIges", false);
  Gk_ImportMachine::setDefault(Filter::Tplgy, true);
  struct Case {
    const char* target;
    const char* source;
    bool accepted;
  };
  const Case cases[] = {
      {"XTorv", "XIges", false},   // the pair's rule
      {"XTorv", "XStep", true},    // the target's rule
      {"XOther", "XIges", false},  // the source's rule
      {"XOther", "XStep", true},   // the default
      {nullptr, "XIges", false},   // a null target meets only the source's rule
      {nullptr, nullptr, true},
  };
  for (const Case& c : cases) {
    // A std::string cannot be built from a null pointer, so null types are spelled out as text for
    // the trace.
    SCOPED_TRACE(std::string(c.target ? c.target : "null") + " <- " +
                 (c.source ? c.source : "null"));
    EXPECT_EQ(Gk_ImportMachine::filterForTplgy(c.target, c.source), c.accepted);
  }
  // Other filters are untouched.
  EXPECT_TRUE(Gk_ImportMachine::filterForTrim("XTorv", "XIges"));
}

TEST_F(Gk_ImportMachineTest, DefaultsAndResetApplyToEveryPair) {
  Gk_ImportMachine::setDefault(Filter::Wire, false);
  // With both types null the rule holds for every pair, so "A" from "B" is refused below although
  // no rule names either.
  Gk_ImportMachine::setFilter(Filter::Point, nullptr, nullptr, false);
  EXPECT_FALSE(Gk_ImportMachine::filterForWire("XTorv", "XIges"));
  EXPECT_FALSE(Gk_ImportMachine::filterForPoint("A", "B"));
  // The rule for the pair wins over the default of false set above.
  Gk_ImportMachine::setFilter(Filter::Wire, "XTorv", "XIges", true);
  EXPECT_TRUE(Gk_ImportMachine::filterForWire("XTorv", "XIges"));
  // Reset has to undo both ways of refusing used above, the changed default for Wire and the rule
  // without types for Point.
  Gk_ImportMachine::reset();
  EXPECT_TRUE(Gk_ImportMachine::filterForWire("A", "B"));
  EXPECT_TRUE(Gk_ImportMachine::filterForPoint("A", "B"));
}

// Counts the calls and ignores both pointers, so the test can notify it with nulls.
class CountingObserver : public Gk_Observable {
public:
  void setEntityCallback(void*, void*) override { ++calls; }
  int calls = 0;
};

TEST_F(Gk_ImportMachineTest, EntityCallbacksAreFoundForThePairBeforeTheKindAlone) {
  CountingObserver forPair;
  CountingObserver forAny;
  // Both observers live on this function's stack, so the machine must not delete what it is
  // handed.
  Gk_ImportMachine::setEntityCallback("Face", "XTorv", "XIges", &forPair);
  Gk_ImportMachine::setEntityCallback("Face", nullptr, nullptr, &forAny);

  const Gk_ObsWraper pair =
      Gk_ImportMachine::fetchCallbackForEntity("Face", "XTorv", "XIges", false);
  EXPECT_EQ(pair.GetObservable(), &forPair);
  EXPECT_EQ(pair.GetName(), QIROString("Face"));
  // No callback is registered for XTorv from XStep, so the lookup falls back to the one registered
  // for the kind alone.
  EXPECT_EQ(
      Gk_ImportMachine::fetchCallbackForEntity("Face", "XTorv", "XStep", false).GetObservable(),
      &forAny);
  // A kind without a callback still yields a wrapper that carries the requested name; only its
  // observable is null. A null kind gives an empty name.
  const Gk_ObsWraper none =
      Gk_ImportMachine::fetchCallbackForEntity("TrimBody", "XTorv", "XIges", false);
  EXPECT_EQ(none.GetObservable(), nullptr);
  EXPECT_EQ(none.GetName(), QIROString("TrimBody"));
  EXPECT_TRUE(Gk_ImportMachine::fetchCallbackForEntity(nullptr, nullptr, nullptr, false)
                  .GetName()
                  .IsEmpty());

  // The call goes through the wrapper to the observer it holds, which raises the count from 0 to
  // 1.
  pair.setEntityCallback(nullptr, nullptr);
  EXPECT_EQ(forPair.calls, 1);
  // Registering null withdraws the pair's callback. The next lookup must then fall through to the
  // kind's callback instead of stopping at a null entry.
  Gk_ImportMachine::setEntityCallback("Face", "XTorv", "XIges", nullptr);
  EXPECT_EQ(
      Gk_ImportMachine::fetchCallbackForEntity("Face", "XTorv", "XIges", true).GetObservable(),
      &forAny);
}
}  // namespace
