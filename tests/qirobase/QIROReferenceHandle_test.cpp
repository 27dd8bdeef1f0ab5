/*
 * Checks reference counting in which the count sits in the object itself: handles raise and lower
 * it, and the last one to let go deletes the object. Tracked and Node keep the number of living
 * instances in an int that belongs to the test, so a deletion can be seen without touching the
 * deleted object. The cases run through copies, moves, assignments, a chain, empty handles and an
 * object on the stack.
 */
#include "qirobase/QIROReferenceHandle.h"

#include <gtest/gtest.h>

#include <utility>

#include "qirobase/Gk_ErrMgr.h"
#include "qirobase/QIROHandle.h"
#include "qirobase/QIROPoint3DHandle.h"
#include "qirobase/QIROReferenceCount.h"

namespace {
// The destructor writes to the int, so the int must outlive the object. The tests declare it
// before their handles for that reason.
class Tracked : public QIROReferenceCount {
public:
  explicit Tracked(int& live) : live_(live) { ++live_; }
  ~Tracked() override { --live_; }

private:
  int& live_;
};
using TrackedHandle = QIROHandle<Tracked>;

TEST(QIROReferenceHandle, TheLastHandleDeletesTheObject) {
  int live = 0;
  Tracked* object = new Tracked(live);
  // A new object starts at 0, not 1; the first handle brings it to 1.
  EXPECT_EQ(object->GetReferenceCount(), 0);
  {
    TrackedHandle first(object);
    EXPECT_EQ(object->GetReferenceCount(), 1);
    {
      TrackedHandle second = first;
      TrackedHandle third;
      third = second;
      EXPECT_EQ(object->GetReferenceCount(), 3);
      // A move hands over the share of third, so the count stays at 3 for first, second and moved.
      TrackedHandle moved = std::move(third);
      EXPECT_FALSE(third.IsValid());  // NOLINT: the moved-from handle is empty by contract
      EXPECT_EQ(object->GetReferenceCount(), 3);
    }
    EXPECT_EQ(live, 1);
    EXPECT_EQ(object->GetReferenceCount(), 1);
  }
  EXPECT_EQ(live, 0);
}

TEST(QIROReferenceHandle, AssignmentReleasesTheOldObjectAndSurvivesSelfAssignment) {
  int live = 0;
  TrackedHandle a(new Tracked(live));
  TrackedHandle b(new Tracked(live));
  a = b;
  EXPECT_EQ(live, 1);
  EXPECT_EQ(a, b);
  const TrackedHandle& alias = a;
  a = alias;
  EXPECT_EQ(live, 1);
  // One share each for a and b; the self-assignment has neither added nor lost one.
  EXPECT_EQ(a->GetReferenceCount(), 2);
  a = TrackedHandle();
  b = TrackedHandle();
  EXPECT_EQ(live, 0);
}

// Owns its successor through a handle, so deleting a node also gives up its hold on the next one.
class Node : public QIROReferenceCount {
public:
  explicit Node(int& live) : live_(live) { ++live_; }
  ~Node() override { --live_; }
  QIROHandle<Node> next;

private:
  int& live_;
};

TEST(QIROReferenceHandle, AdvancingAlongAChainKeepsTheNextObjectAlive) {
  // The second node is held only by the first; assigning it to the handle that drops the first
  // must raise it before the first node (and its handle) goes away.
  int live = 0;
  QIROHandle<Node> head(new Node(live));
  head->next = QIROHandle<Node>(new Node(live));
  // The second node's count goes from 1 to 2 when head takes it, then back to 1 as the first node
  // is deleted along with its handle.
  head = head->next;
  EXPECT_EQ(live, 1);
  ASSERT_TRUE(head.IsValid());
  EXPECT_EQ(head->GetReferenceCount(), 1);
  head = QIROHandle<Node>();
  EXPECT_EQ(live, 0);
}

TEST(QIROReferenceHandle, EmptyHandlesAreInvalidAndEqual) {
  TrackedHandle empty;
  TrackedHandle fromNull(nullptr);
  EXPECT_FALSE(empty.IsValid());
  EXPECT_FALSE(fromNull.IsValid());
  EXPECT_EQ(empty, fromNull);
  EXPECT_FALSE(empty < fromNull);
  EXPECT_EQ(empty.Get(), nullptr);
}

TEST(QIROReferenceHandle, HandlesOrderByTheObjectTheyHold) {
  int live = 0;
  TrackedHandle a(new Tracked(live));
  TrackedHandle b(new Tracked(live));
  EXPECT_NE(a, b);
  // Which address is lower is not predictable, so this asks just that exactly one of the two
  // comparisons holds.
  EXPECT_NE(a < b, b < a);
  EXPECT_EQ(a < b, a.Get() < b.Get());
}

TEST(QIROReferenceCount, ACopyStartsWithItsOwnCountOfZero) {
  QIROPoint3DHandle held(new QIROPoint3D(1, 2, 3));
  QIROPoint3D copy(*held);
  EXPECT_EQ(copy.GetReferenceCount(), 0);
  QIROPoint3DHandle second(new QIROPoint3D);
  *second = *held;  // assignment copies the coordinates, not the count
  EXPECT_EQ((*second)[2], 3.0);
  EXPECT_EQ(second->GetReferenceCount(), 1);
  EXPECT_EQ(held->GetReferenceCount(), 1);
}

TEST(QIROReferenceCount, LoweringAnUnraisedCountIsReportedAndDeletesNothing) {
  int reports = 0;
  Gk_ErrMgr::Handler previous = Gk_ErrMgr::setHandler([&](const Gk_ErrMgr::Report&) { ++reports; });
  int live = 0;
  Tracked onStack(live);
  // Deleting here would free an object on the stack; live staying at 1 shows that the destructor
  // did not run.
  onStack.LowerReference();
  Gk_ErrMgr::setHandler(previous);
  EXPECT_EQ(reports, 1);
  EXPECT_EQ(live, 1);
  EXPECT_EQ(onStack.GetReferenceCount(), 0);
}

TEST(QIROReferenceHandle, PointHandleGivesTypedAccess) {
  QIROPoint3DHandle point(new QIROPoint3D(1.0, 2.0, 3.0));
  EXPECT_EQ((*point)[1], 2.0);
  // The conversion to a raw pointer adds no share, so raw is good only while a handle holds the
  // object.
  QIROPoint3D* raw = point;
  EXPECT_EQ(raw->GetReferenceCount(), 1);
}
}  // namespace
