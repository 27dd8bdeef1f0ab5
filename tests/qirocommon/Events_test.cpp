// Each event's Fire helper must put every argument into its own field: a swapped pair of names or
// a dropped flag would reach every subscriber unnoticed.
#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>
#include <vector>

#include "qirocommon/QIROConversionSummaryEvent.h"
#include "qirocommon/QIROEndTaskEvent.h"
#include "qirocommon/QIROEndTranslationTaskEvent.h"
#include "qirocommon/QIROStartTranslateEntityEvent.h"
#include "qirocommon/QIROStartTranslateRepairEvent.h"
#include "qirocommon/QIROStartTranslationTaskEvent.h"
#include "qirocommon/QIROWarningEvent.h"
#include "qirocommon/VELCStartTaskEvent.h"
#include "support/events/EventRecorder.h"

namespace {
using xtorv::test::EventRecorder;

// The one recorded event of type T; the test fails unless it is the only event recorded.
template <class T>
const T& onlyEvent(const EventRecorder& recorder) {
  // The pointers lead to events kept by the recorder, so the returned reference is good only while
  // the recorder lives and still holds them.
  const std::vector<const T*> events = recorder.ofType<T>();
  EXPECT_EQ(recorder.size(), 1u);
  // A fatal gtest assertion needs a function returning void, so an exception ends the test here
  // before front() can be called on an empty vector.
  if (events.size() != 1) throw std::logic_error("expected exactly one event of the type");
  return *events.front();
}

TEST(VELCStartTaskEvent, FireRecordsStartNameTaskNameAndLevel) {
  // The recorder starts listening when it is constructed, so it has to exist before the event is
  // fired.
  EventRecorder recorder;
  VELCStartTaskEvent::Fire("FixTTIErrorsByTORVAPIStart", "FixTTIErrorsByTORVAPI", 50);
  const VELCStartTaskEvent& event = onlyEvent<VELCStartTaskEvent>(recorder);
  // The two names differ just in their ending, which is enough to show a swap.
  EXPECT_EQ(event.GetStartName(), QIROString("FixTTIErrorsByTORVAPIStart"));
  EXPECT_EQ(event.GetTaskName(), QIROString("FixTTIErrorsByTORVAPI"));
  EXPECT_EQ(event.GetLevel(), 50);
  EXPECT_STREQ(event.GetTypeName(), "VELCStartTaskEvent");
}

TEST(QIROEndTaskEvent, FireRecordsResultNamesLevelAndFinishedFlag) {
  EventRecorder recorder;
  QIROEndTaskEvent::Fire(QIROResult::Partial, "RemoveSmallEdgesEnd", "RemoveSmallEdges", 50, true);
  // End name and task name are equal here, so the first event is the one that can reveal a swap of
  // the two. This one differs from it in result, level and flag, which rules out fields with a
  // fixed value.
  QIROEndTaskEvent::Fire(QIROResult::Failure, "SplineSurfaceCheck", "SplineSurfaceCheck", 7, false);
  const auto events = recorder.ofType<QIROEndTaskEvent>();
  // Stops the test on a wrong count, since the lines below index both events.
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0]->GetResult(), QIROResult::Partial);
  EXPECT_EQ(events[0]->GetEndName(), QIROString("RemoveSmallEdgesEnd"));
  EXPECT_EQ(events[0]->GetTaskName(), QIROString("RemoveSmallEdges"));
  EXPECT_EQ(events[0]->GetLevel(), 50);
  EXPECT_TRUE(events[0]->IsFinished());
  EXPECT_EQ(events[1]->GetResult(), QIROResult::Failure);
  EXPECT_EQ(events[1]->GetLevel(), 7);
  EXPECT_FALSE(events[1]->IsFinished());
}

TEST(QIROWarningEvent, FireRecordsTheTextAsGiven) {
  EventRecorder recorder;
  QIROWarningEvent::Fire("FACE with NULL geometry found, removing it from body.");
  const QIROWarningEvent& event = onlyEvent<QIROWarningEvent>(recorder);
  EXPECT_EQ(event.GetText(), QIROString("FACE with NULL geometry found, removing it from body."));
  // Fire was given no level, so the event must carry the default one.
  EXPECT_EQ(event.GetLevel(), VELCEvent::kDefaultLevel);
}

TEST(QIROStartTranslateEntityEvent, FireRecordsEntityNameRepresentationAndNumber) {
  EventRecorder recorder;
  // Name and representation are both strings and could be exchanged without a compile error;
  // different texts make that visible.
  QIROStartTranslateEntityEvent::Fire("AssemblyRoot", "Assembly", 3);
  const auto& event = onlyEvent<QIROStartTranslateEntityEvent>(recorder);
  EXPECT_EQ(event.GetEntityName(), QIROString("AssemblyRoot"));
  EXPECT_EQ(event.GetRepresentationType(), QIROString("Assembly"));
  EXPECT_EQ(event.GetNumber(), 3);
}

TEST(QIROStartTranslateRepairEvent, FireRecordsStageRepresentationAndNumber) {
  EventRecorder recorder;
  // The same holds for the stage and the representation here, with the number checked apart from
  // both.
  QIROStartTranslateRepairEvent::Fire("ToTorvRepair", "BRep", 2);
  const auto& event = onlyEvent<QIROStartTranslateRepairEvent>(recorder);
  EXPECT_EQ(event.GetStageName(), QIROString("ToTorvRepair"));
  EXPECT_EQ(event.GetRepresentationType(), QIROString("BRep"));
  EXPECT_EQ(event.GetNumber(), 2);
}

TEST(QIROConversionSummaryEvent, FireRecordsTotalGoodAndSystem) {
  EventRecorder recorder;
  // Total and good are different numbers on purpose: with 5 and 5 an exchange of the two would
  // pass.
  QIROConversionSummaryEvent::Fire(5, 4, "XTorv");
  const auto& event = onlyEvent<QIROConversionSummaryEvent>(recorder);
  EXPECT_EQ(event.GetTotal(), 5);
  EXPECT_EQ(event.GetGood(), 4);
  EXPECT_EQ(event.GetSystem(), QIROString("XTorv"));
}

TEST(QIROStartTranslationTaskEvent, FireRecordsNamesFlagStreamAndPaths) {
  EventRecorder recorder;
  std::ostringstream log;
  // Source and target come in two pairs, names and paths, and all four texts differ, so a mix-up
  // within a pair or between the pairs fails.
  QIROStartTranslationTaskEvent::Fire("UNKNOWN", "TORV", true, &log, "in.x", "out.y");
  // A null stream and empty paths are accepted and handed on as they are.
  QIROStartTranslationTaskEvent::Fire("PartDef", "TORV", false, nullptr, "", "");
  const auto events = recorder.ofType<QIROStartTranslationTaskEvent>();
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0]->GetSourceName(), QIROString("UNKNOWN"));
  EXPECT_EQ(events[0]->GetTargetName(), QIROString("TORV"));
  EXPECT_TRUE(events[0]->GetFlag());
  // Compares addresses: subscribers get the caller's own stream, not a copy.
  EXPECT_EQ(events[0]->GetOutputStream(), &log);
  EXPECT_EQ(events[0]->GetSourcePath(), QIROString("in.x"));
  EXPECT_EQ(events[0]->GetTargetPath(), QIROString("out.y"));
  EXPECT_FALSE(events[1]->GetFlag());
  EXPECT_EQ(events[1]->GetOutputStream(), nullptr);
  EXPECT_TRUE(events[1]->GetSourcePath().IsEmpty());
}

TEST(QIROEndTranslationTaskEvent, FireRecordsResultAndFinishedFlag) {
  EventRecorder recorder;
  // Abort and false are both unlike the usual successful ending, so neither field can pass by
  // holding a success default.
  QIROEndTranslationTaskEvent::Fire(QIROResult::Abort, false);
  const auto& event = onlyEvent<QIROEndTranslationTaskEvent>(recorder);
  EXPECT_EQ(event.GetResult(), QIROResult::Abort);
  EXPECT_FALSE(event.IsFinished());
}
}  // namespace
