// The entity events pair the identifier of a source entity with what was made of it; a
// subscriber that keeps the event must still have both identifiers, casts included.
#include <gtest/gtest.h>

#include "qiroovrel/QIROEndProcessEntityEvent.h"
#include "qiroovrel/QIROEndTranslateEntityEvent.h"
#include "qiroovrel/QIROIdentifierCast.h"
#include "support/events/EventRecorder.h"

namespace {
using xtorv::test::EventRecorder;

// Fires the two entity events through their static Fire functions and reads back what an
// EventRecorder gathered. The recorder is constructed before the first Fire in each test, and the
// events are then fetched from it by type. Source and target are told apart by native pointer,
// using the addresses of one shared array. FixedCast answers a preset pointer whatever identifier
// it is given, which shows whether a target's cast travelled into the event with it.
class FixedCast : public QIROIdentifierCast {
public:
  explicit FixedCast(void* answer) : answer_(answer) {}
  void* operator()(const QIROIdentifier&) const override { return answer_; }

private:
  void* answer_;
};

// Just the addresses count here, the values are not read. Distinct elements make a mix-up of
// source, target and cast answer visible.
int objects[3];

TEST(QIROEndTranslateEntityEvent, FireRecordsResultSourceAndTheOneTarget) {
  EventRecorder recorder;
  const QIROIdentifier source(&objects[0], 6, nullptr, "Tv_LoopTag", QIROIdentifierCastHandle());
  // The cast answers objects[2] while the native pointer is objects[1], so a Cast() that merely
  // returned the native pointer would fail below.
  const QIROIdentifier target(&objects[1], 6, nullptr, "ENTITY",
                              QIROIdentifierCastHandle(new FixedCast(&objects[2])));
  QIROEndTranslateEntityEvent::Fire(QIROResult::Ok, source, target);
  // This has to be an ASSERT: the next statement indexes element 0, which must not run on an empty
  // list.
  ASSERT_EQ(recorder.count<QIROEndTranslateEntityEvent>(), 1u);
  const QIROEndTranslateEntityEvent& event = *recorder.ofType<QIROEndTranslateEntityEvent>()[0];
  EXPECT_EQ(event.GetResult(), QIROResult::Ok);
  EXPECT_EQ(event.GetSource().GetNativePointer(), &objects[0]);
  EXPECT_EQ(event.GetSource().GetTypeName(), QIROString("Tv_LoopTag"));
  EXPECT_EQ(event.GetTarget().GetNativePointer(), &objects[1]);
  ASSERT_EQ(event.GetTargets().size(), 1);
  EXPECT_EQ(event.GetTargets()[0].Cast(), &objects[2]);
  EXPECT_STREQ(event.GetTypeName(), "QIROEndTranslateEntityEvent");
}

TEST(QIROEndTranslateEntityEvent, ListFormKeepsEveryTargetAndAnEmptyListStaysEmpty) {
  EventRecorder recorder;
  const QIROIdentifier source(&objects[0], 1, nullptr, "body", QIROIdentifierCastHandle());
  QIROIdentifiers sheets;
  sheets.append(QIROIdentifier(&objects[1], 1, nullptr, "BODY", QIROIdentifierCastHandle()));
  sheets.append(QIROIdentifier(&objects[2], 1, nullptr, "BODY", QIROIdentifierCastHandle()));
  QIROEndTranslateEntityEvent::Fire(QIROResult::Ok, source, sheets);
  // The second event carries no targets. GetTarget() must then answer an invalid identifier
  // instead of reading a first element that is not there.
  QIROEndTranslateEntityEvent::Fire(QIROResult::Ok, source, QIROIdentifiers());
  const auto events = recorder.ofType<QIROEndTranslateEntityEvent>();
  ASSERT_EQ(events.size(), 2u);
  ASSERT_EQ(events[0]->GetTargets().size(), 2);
  EXPECT_EQ(events[0]->GetTargets()[1].GetNativePointer(), &objects[2]);
  EXPECT_TRUE(events[1]->GetTargets().isEmpty());
  EXPECT_FALSE(events[1]->GetTarget().IsValid());
}

TEST(QIROEndTranslateEntityEvent, SingleInvalidTargetIsKeptAsGiven) {
  EventRecorder recorder;
  const QIROIdentifier surface(&objects[0], 21, nullptr, "Gk_Surface3", QIROIdentifierCastHandle());
  // The single-target form wraps even a default identifier, giving one target, where the empty
  // list above gives none. GetTarget() is invalid in both cases, so the size is what tells them
  // apart.
  QIROEndTranslateEntityEvent::Fire(QIROResult::Ok, surface, QIROIdentifier());
  const auto events = recorder.ofType<QIROEndTranslateEntityEvent>();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0]->GetTargets().size(), 1);
  EXPECT_FALSE(events[0]->GetTarget().IsValid());
}

TEST(QIROEndProcessEntityEvent, FireRecordsResultBothIdentifiersAndBothFlagsInOrder) {
  EventRecorder recorder;
  const QIROIdentifier old(&objects[0], 9, nullptr, "VERTEX", QIROIdentifierCastHandle());
  const QIROIdentifier replacement(&objects[1], 9, nullptr, "VERTEX", QIROIdentifierCastHandle());
  // A default VELIResult reads back as Ok. The two flags differ so that swapping them would be
  // noticed.
  QIROEndProcessEntityEvent::Fire(VELIResult(), old, replacement, true, false);
  const auto events = recorder.ofType<QIROEndProcessEntityEvent>();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0]->GetResult(), QIROResult::Ok);
  EXPECT_EQ(events[0]->GetOldEntity().GetNativePointer(), &objects[0]);
  EXPECT_EQ(events[0]->GetNewEntity().GetNativePointer(), &objects[1]);
  EXPECT_TRUE(events[0]->GetFirstFlag());
  EXPECT_FALSE(events[0]->GetSecondFlag());
  // Fire was given no level, so the event carries the default one.
  EXPECT_EQ(events[0]->GetLevel(), VELCEvent::kDefaultLevel);
}
}  // namespace
