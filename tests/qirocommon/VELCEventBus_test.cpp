/*
 * Checks how VELCEventBus hands a fired event to its subscribers, and that it has done so by the
 * time Fire returns. Subscribers put themselves on the bus when constructed and leave it when
 * destroyed, so the order of declaration in a test sets the order of delivery. Three small
 * subscribers disturb a delivery by throwing, by removing another subscriber or by firing again,
 * while EventRecorder instances note what still arrives. The last tests turn to the recorder
 * itself, which the others rely on.
 */
#include "qirocommon/VELCEventBus.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "qirocommon/QIROConversionStageEvent.h"
#include "qirocommon/QIROEndTaskEvent.h"
#include "qirocommon/QIROStartTranslateEntityEvent.h"
#include "qirocommon/QIROWarningEvent.h"
#include "qirocommon/VELCConversionStageEvent.h"
#include "qirocommon/VELCStartTaskEvent.h"
#include "support/events/EventRecorder.h"

namespace {
using xtorv::test::EventRecorder;

// Subscribes itself and throws on every event, as a faulty listener would.
class ThrowingSubscriber : public VELCEventSubscriber {
public:
  ThrowingSubscriber() { VELCEventBus::Subscribe(this); }
  // The bus works with the bare pointer, so it must be taken off before the object is gone.
  ~ThrowingSubscriber() override { VELCEventBus::Unsubscribe(this); }
  void OnEvent(const VELCEvent&) override { throw std::runtime_error("listener failed"); }
};

// Unsubscribes a victim when the first event arrives.
class UnsubscribingSubscriber : public VELCEventSubscriber {
public:
  explicit UnsubscribingSubscriber(VELCEventSubscriber* victim) : victim_(victim) {
    VELCEventBus::Subscribe(this);
  }
  ~UnsubscribingSubscriber() override { VELCEventBus::Unsubscribe(this); }
  // Runs for later events too; the victim is off the bus by then and the repeated call changes
  // nothing.
  void OnEvent(const VELCEvent&) override { VELCEventBus::Unsubscribe(victim_); }

private:
  VELCEventSubscriber* victim_;
};

// Answers a task start with a warning, fired from within the delivery.
class ReentrantSubscriber : public VELCEventSubscriber {
public:
  ReentrantSubscriber() { VELCEventBus::Subscribe(this); }
  ~ReentrantSubscriber() override { VELCEventBus::Unsubscribe(this); }
  void OnEvent(const VELCEvent& event) override {
    // The warning fired below also comes back to this subscriber. Without the type test it would
    // answer its own warning and recurse without end.
    if (dynamic_cast<const VELCStartTaskEvent*>(&event) != nullptr) {
      QIROWarningEvent::Fire("seen a task");
    }
  }
};

TEST(VELCEventBus, EverySubscriberReceivesEveryEventInFiringOrder) {
  EventRecorder first;
  EventRecorder second;
  VELCStartTaskEvent::Fire("StandardRepairStart", "StandardRepair", 50);
  QIROWarningEvent::Fire("Ignoring face with invalid loop");
  QIROEndTaskEvent::Fire(0, "StandardRepairEnd", "StandardRepair", 50, true);

  const std::vector<std::string> expected = {"VELCStartTaskEvent", "QIROWarningEvent",
                                             "QIROEndTaskEvent"};
  EXPECT_EQ(first.typeNames(), expected);
  EXPECT_EQ(second.typeNames(), expected);
}

TEST(VELCEventBus, UnsubscribedSubscriberReceivesNothingMore) {
  EventRecorder stays;
  EventRecorder leaves;
  QIROWarningEvent::Fire("one");
  VELCEventBus::Unsubscribe(&leaves);
  QIROWarningEvent::Fire("two");
  EXPECT_EQ(stays.size(), 2u);
  EXPECT_EQ(leaves.size(), 1u);
}

TEST(VELCEventBus, IgnoresNullAndRepeatedSubscriptions) {
  EventRecorder recorder;
  // The recorder is on the bus already from its constructor; a second entry would deliver the
  // warning twice and make the size 2.
  VELCEventBus::Subscribe(&recorder);
  VELCEventBus::Subscribe(nullptr);
  VELCEventBus::Unsubscribe(nullptr);
  QIROWarningEvent::Fire("once");
  EXPECT_EQ(recorder.size(), 1u);
}

TEST(VELCEventBus, ThrowingSubscriberNeitherReachesTheFirerNorStopsTheOthers) {
  // Declared ahead of the recorder so that it throws first, while the recorder is still waiting
  // for its turn.
  ThrowingSubscriber faulty;
  EventRecorder recorder;
  EXPECT_NO_THROW(QIROWarningEvent::Fire("still delivered"));
  ASSERT_EQ(recorder.size(), 1u);
  EXPECT_EQ(recorder.ofType<QIROWarningEvent>()[0]->GetText(), QIROString("still delivered"));
}

TEST(VELCEventBus, SubscriberRemovedDuringDeliveryMissesTheRestOfIt) {
  EventRecorder before;
  EventRecorder victim;
  UnsubscribingSubscriber remover(&victim);
  // Move the victim behind the remover, so that it is removed while the event is on its way.
  VELCEventBus::Unsubscribe(&victim);
  VELCEventBus::Subscribe(&victim);

  // The order is now before, remover, victim. The first event reaches the remover ahead of the
  // victim, which must then be skipped although it was subscribed when Fire began.
  QIROWarningEvent::Fire("first");
  QIROWarningEvent::Fire("second");
  EXPECT_EQ(before.size(), 2u);
  EXPECT_EQ(victim.size(), 0u);
}

TEST(VELCEventBus, SubscriberMayFireWhileAnEventIsDelivered) {
  ReentrantSubscriber answering;
  EventRecorder recorder;
  // The warning is fired inside this call. A bus that held a non-recursive lock during delivery
  // would hang here. The warning may reach the recorder ahead of the task start, so the checks
  // below count events and leave their order open.
  VELCStartTaskEvent::Fire("TrimFacesStart", "TrimFaces", 50);
  EXPECT_EQ(recorder.count<VELCStartTaskEvent>(), 1u);
  EXPECT_EQ(recorder.count<QIROWarningEvent>(), 1u);
}

TEST(VELCEventBus, EventsFiredFromSeveralThreadsAllArriveInEachThreadsOrder) {
  constexpr int kThreads = 8;
  constexpr int kEventsPerThread = 400;
  EventRecorder recorder;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    // Takes t by value, because the loop changes it while the thread may not have started yet.
    threads.emplace_back([t] {
      const QIROString name(std::to_string(t));
      for (int i = 0; i < kEventsPerThread; ++i) {
        QIROStartTranslateEntityEvent::Fire(name, "BRep", i);
      }
    });
  }
  // Joining first means that all events have been fired and no thread adds to the recorder while
  // it is read.
  for (std::thread& thread : threads) thread.join();

  const std::vector<const QIROStartTranslateEntityEvent*> events =
      recorder.ofType<QIROStartTranslateEntityEvent>();
  ASSERT_EQ(events.size(), static_cast<std::size_t>(kThreads * kEventsPerThread));
  // Holds the number expected next from each thread. Threads may interleave freely, but the events
  // of one thread must arrive as 0, 1, 2 and so on; the entity name tells which thread fired.
  std::vector<int> nextNumber(kThreads, 0);
  for (const QIROStartTranslateEntityEvent* event : events) {
    const int thread = std::stoi(event->GetEntityName().str());
    EXPECT_EQ(event->GetNumber(), nextNumber[static_cast<std::size_t>(thread)]++);
  }
}

TEST(EventRecorder, KeepsCopiesSoAReFiredStageShowsBothStates) {
  EventRecorder recorder;
  QIROConversionStageEvent stage("ToTorvRepair", 3, 0.4, true);
  stage.Fire();
  // Changes the very object that was fired before. A recorder that kept its address would show
  // both entries as finished.
  stage.SetFinished();
  stage.Fire();

  const std::vector<const QIROConversionStageEvent*> stages =
      recorder.ofType<QIROConversionStageEvent>();
  ASSERT_EQ(stages.size(), 2u);
  EXPECT_FALSE(stages[0]->IsFinished());
  EXPECT_TRUE(stages[1]->IsFinished());
  for (const QIROConversionStageEvent* recorded : stages) {
    EXPECT_EQ(recorded->GetName(), QIROString("ToTorvRepair"));
    EXPECT_EQ(recorded->GetCount(), 3);
    EXPECT_EQ(recorded->GetWeight(), 0.4);
    EXPECT_TRUE(recorded->GetFlag());
  }
}

TEST(EventRecorder, FiltersByDynamicTypeIncludingDerivedTypes) {
  EventRecorder recorder;
  VELCEventBus::Fire(VELCConversionStageEvent("Base", 1, 1.0, false));
  QIROWarningEvent::Fire("between");
  VELCEventBus::Fire(QIROConversionStageEvent("Derived", 2, 0.5, false));

  const auto baseStages = recorder.ofType<VELCConversionStageEvent>();
  // The filter accepts derived types, so the QIRO event counts as a base stage too, while the base
  // event is not found under the derived type below.
  ASSERT_EQ(baseStages.size(), 2u);
  EXPECT_EQ(baseStages[0]->GetName(), QIROString("Base"));
  EXPECT_EQ(baseStages[1]->GetName(), QIROString("Derived"));
  const auto derivedStages = recorder.ofType<QIROConversionStageEvent>();
  ASSERT_EQ(derivedStages.size(), 1u);
  EXPECT_EQ(derivedStages[0]->GetName(), QIROString("Derived"));
  // Index 2 counts all recorded events, the warning included. The derived type name shows that the
  // copy was not cut down to its base class.
  EXPECT_STREQ(recorder.at(2).GetTypeName(), "QIROConversionStageEvent");

  recorder.clear();
  EXPECT_EQ(recorder.size(), 0u);
}

TEST(EventRecorder, StopsListeningWhenDestroyed) {
  EventRecorder outer;
  { EventRecorder inner; }
  // A destroyed recorder still on the bus would be called here (the sanitizer build catches it).
  QIROWarningEvent::Fire("after");
  EXPECT_EQ(outer.size(), 1u);
}
}  // namespace
