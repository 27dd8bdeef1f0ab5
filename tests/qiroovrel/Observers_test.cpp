// Progress and entity observers are fed without tests by translation code; a wrapper must reach
// its observer with every argument, and a wrapper over none must stay harmless.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "qirobase/Gk_ErrMgr.h"
#include "qiroovrel/Gk_ObsWraper.h"
#include "qiroovrel/Gk_Observable.h"
#include "qiroovrel/Gk_ObserverUtil.h"
#include "qiroovrel/QIROCallbackShared.h"

namespace {
// Checks that a Gk_ObsWraper passes progress and entity calls on to its observer, that one without
// an observer ignores them, and that the abort query follows the abort request. The recording
// observer writes progress calls as text into one list, which keeps their order, and entity
// pointers into two parallel lists. The body-phase wrapper and the abort request are process-wide,
// so the tests that change them restore or clear them before they end.
class RecordingObserver : public Gk_Observable {
public:
  void setMax(int max) override { calls.push_back("max " + std::to_string(max)); }
  void setDone(int done) override { calls.push_back("done " + std::to_string(done)); }
  void setOver() override { calls.push_back("over"); }
  void setEntityCallback(void* source, void* created) override {
    sources.push_back(source);
    made.push_back(created);
  }

  std::vector<std::string> calls;
  std::vector<void*> sources;
  std::vector<void*> made;
};

TEST(Gk_ObsWraper, ForwardsEveryCallToItsObserver) {
  RecordingObserver observer;
  const Gk_ObsWraper wrapper(&observer, "Face");
  int source = 0;
  int created = 0;
  wrapper.setMax(4);
  wrapper.setDone(1);
  wrapper.setEntityCallback(&source, &created);
  wrapper.setOver();
  // The entity call is absent here because it goes to the pointer lists, so four calls leave three
  // texts.
  EXPECT_EQ(observer.calls, (std::vector<std::string>{"max 4", "done 1", "over"}));
  ASSERT_EQ(observer.sources.size(), 1u);
  EXPECT_EQ(observer.sources[0], &source);
  EXPECT_EQ(observer.made[0], &created);
  EXPECT_EQ(wrapper.GetName(), QIROString("Face"));
}

TEST(Gk_ObsWraper, WrapperOverNoObserverIgnoresEveryCall) {
  const Gk_ObsWraper wrapper;
  EXPECT_EQ(wrapper.GetObservable(), nullptr);
  EXPECT_TRUE(wrapper.GetName().IsEmpty());
  // Nothing is compared from here on: the test passes when none of the calls reaches through the
  // null observer.
  wrapper.setMax(-1);
  wrapper.setDone(3);
  wrapper.setEntityCallback(nullptr, nullptr);
  wrapper.setOver();
}

TEST(Gk_ObserverUtil, ProcessWideObserverCanBeInstalledAndRemoved) {
  RecordingObserver observer;
  const Gk_ObsWraper previous = Gk_ObserverUtil::CoreTplgyBodyTransPhase;
  Gk_ObserverUtil::CoreTplgyBodyTransPhase = Gk_ObsWraper(&observer, "Body");
  Gk_ObserverUtil::CoreTplgyBodyTransPhase.setMax(2);
  // The earlier wrapper must be put back before the local observer is destroyed, or the static one
  // would keep a dangling pointer.
  Gk_ObserverUtil::CoreTplgyBodyTransPhase = previous;
  // This call goes to the restored wrapper, so 9 must not turn up in the local observer's list.
  Gk_ObserverUtil::CoreTplgyBodyTransPhase.setMax(9);
  EXPECT_EQ(observer.calls, (std::vector<std::string>{"max 2"}));
}

TEST(QIROCallbackShared, IsAbortedFollowsTheAbortRequest) {
  // An earlier test in the same process may have left a request standing, so the first check needs
  // a cleared state.
  Gk_ErrMgr::clearAbort();
  EXPECT_FALSE(QIROCallbackShared::IsAborted());
  Gk_ErrMgr::requestAbort();
  EXPECT_TRUE(QIROCallbackShared::IsAborted());
  Gk_ErrMgr::clearAbort();
  EXPECT_FALSE(QIROCallbackShared::IsAborted());
}
}  // namespace
