// The repair dispatch over a cocoon: the warning for the deprecated environment variable, the
// recipe chosen by the first source option that is on, and the standard repair of every body
// without one.
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "qirobase/QIROValue.h"
#include "qirocommon/QIROStartTranslateRepairEvent.h"
#include "qirocommon/QIROWarningEvent.h"
#include "qirotorvbase/Tv_OptionDoc.h"
#include "support/events/EventRecorder.h"
#include "support/kernel/BodyFixtures.h"
#include "tplgy/tv_bodytag.h"
#include "tplgy/tv_cocoontag.h"
#include "util/QIROtvrepairutils.h"
#include "util/tv_funcname.h"
#include "veltorv/BODY.h"
#include "xtorv2k/tplgy/repair_test_kit.h"

namespace {

using namespace xtorv2k::test;

// The variable belongs to the whole process, so it is removed before and after each test; a value
// left behind would reach whatever runs next.
class RepairDispatch : public KernelLeakCheck {
protected:
  void SetUp() override {
    KernelLeakCheck::SetUp();
    unsetenv("VEL_ExtendSplSurf");
  }
  void TearDown() override {
    unsetenv("VEL_ExtendSplSurf");
    KernelLeakCheck::TearDown();
  }
};

// Each text is copied into a std::string, so the caller compares contents and not pointers into
// the events.
std::vector<std::string> warnings(const xtorv::test::EventRecorder& events) {
  std::vector<std::string> texts;
  for (const QIROWarningEvent* w : events.ofType<QIROWarningEvent>()) texts.push_back(w->GetText().c_str());
  return texts;
}

int repairs(const xtorv::test::EventRecorder& events) {
  int n = 0;
  for (const std::string& step : taskTrail(events)) n += step == "+StandardRepair" ? 1 : 0;
  return n;
}

TEST_F(RepairDispatch, DeprecatedVariableWarnsOnlyForItsExactValues) {
  // Adjacent literals join into one string. The two spaces before "option" and the \x94 byte ahead
  // of the newline belong to the expected text, because the comparison is exact.
  const std::string expected =
      "The deprecated environment variable VEL_ExtendSplSurf has been omitted. Please use 'DoSplineResurface'  "
      "option or API to set spline resurface option instead\x94\n";
  struct Case {
    const char* value;
    bool warns;
  };
  for (const Case& c : {Case{"1", true}, Case{"true", true}, Case{"TRUE", true}, Case{"True", false},
                        Case{" 1", false}, Case{"0", false}}) {
    SCOPED_TRACE(c.value);
    // The last argument lets setenv overwrite the value of the previous case, which is still set
    // at this point.
    setenv("VEL_ExtendSplSurf", c.value, 1);
    // The cocoon stays empty, so the warning is shown not to depend on any body being present.
    Tv_CocoonTag cocoon;
    xtorv::test::EventRecorder events;
    QIROTvRepairUtils::postProcessHeal(&cocoon);
    const std::vector<std::string> texts = warnings(events);
    // A fatal assertion, because texts[0] below must not be read from an empty vector.
    ASSERT_EQ(texts.size(), c.warns ? 1u : 0u);
    if (c.warns) {
      EXPECT_EQ(texts[0], expected);
    }
  }
}

// The numbers keep the order in which the recorder lists them, so comparing with an expected
// vector checks order and count together.
std::vector<int> progress(const xtorv::test::EventRecorder& events) {
  std::vector<int> numbers;
  for (const QIROStartTranslateRepairEvent* e : events.ofType<QIROStartTranslateRepairEvent>()) {
    numbers.push_back(e->GetNumber());
  }
  return numbers;
}

TEST_F(RepairDispatch, TheFirstSourceOptionThatIsOnChoosesTheRecipe) {
  // Told apart by their progress numbers and standard repairs: Step counts from 0, ProE from 1
  // with the standard repair of each body, Iges without HealBody only counts, and without a
  // source option every body gets the standard repair and no progress is reported.
  struct Case {
    const char* name;
    std::vector<const char*> options;
    std::vector<int> progress;
    int repairs;
  };
  // The bodies below fill three slots, the middle one null. Step expects 0, 1, 2 but two repairs,
  // so the null slot takes a number and gets no repair. In ProEBeforeStep the Step option is set
  // first, yet ProE's 1, 2, 3 is expected: the order of setting does not decide.
  const Case cases[] = {{"NoRecipe", {}, {}, 2},
                        {"Step", {"HealBodyPostProcessStep"}, {0, 1, 2}, 2},
                        {"ProEBeforeStep", {"HealBodyPostProcessStep", "HealBodyPostProcessProE"}, {1, 2, 3}, 2},
                        {"IgesBeforeJT", {"HealBodyPostProcessJT", "HealBodyPostProcessIges"}, {1, 2, 3}, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Options of the previous case must not carry over, or Step would still be on in the Iges
    // case.
    Tv_OptionDoc::Reset();
    for (const char* option : c.options) ASSERT_TRUE(Tv_OptionDoc::Set(option, QIROValue(true)));
    // Declared before the cocoon, the owners are destroyed after it, so the tags it holds stay
    // valid for its whole life.
    BodyPtr a(xtorv::test::makeUnitBlock());
    BodyPtr b(xtorv::test::makeFullCylinder());
    Tv_CocoonTag cocoon;
    cocoon.addBody(bodyTag(a.get()));
    cocoon.addBody(nullptr);
    cocoon.addBody(bodyTag(b.get()));
    xtorv::test::EventRecorder events;
    cocoon.postProcessHeal();
    EXPECT_EQ(repairs(events), c.repairs);
    EXPECT_EQ(progress(events), c.progress);
    EXPECT_TRUE(warnings(events).empty());
    const QIRODynamicArray<Tv_BodyTag*> bodies = cocoon.getBodies();
    // The count includes the null slot, and the check is fatal because indexes 0 and 2 are read
    // next.
    ASSERT_EQ(bodies.size(), 3) << "the bodies stay in the cocoon";
    EXPECT_EQ(bodies[0], bodyTag(a.get()));
    EXPECT_EQ(bodies[2], bodyTag(b.get()));
  }
  // The options of the last case, JT and Iges, are still on here. The cocoon made no standard
  // repair under them, while the overload for a single body makes one.
  BodyPtr single(xtorv::test::makeUnitBlock());
  xtorv::test::EventRecorder events;
  QIROTvRepairUtils::postProcessHeal(bodyTag(single.get()));
  EXPECT_EQ(repairs(events), 1);
}

TEST(Tv_FuncName, NamesTheKernelsEntityCheck) {
  EXPECT_STREQ(Tv_FuncName::getapi_entity_check2(),
               "?api_check_entity2@@YA?AVoutcome@@PBVENTITY@@AAPAVinsanity_list@@@Z");
  // This compares the pointers, not the text: both calls must return the same address.
  EXPECT_EQ(Tv_FuncName::getapi_entity_check2(), Tv_FuncName::getapi_entity_check2());
}

}  // namespace
