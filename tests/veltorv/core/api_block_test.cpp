// API blocks: roll-back of creations, changes and losses, nesting, error conversion,
// interruption, the logging form, the exception block and the test failure hooks.
#include <new>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "test_entities.h"
#include "veltorv/BULLETIN_BOARD.h"
#include "veltorv/api_block.h"
#include "veltorv/api_entity.h"
#include "veltorv/api_test_hooks.h"
#include "veltorv/entity_registry.h"
#include "veltorv/error_info.h"
#include "veltorv/error_system.h"
#include "veltorv/message_module.h"
#include "veltorv/problems_list_prop.h"
#include "veltorv/torv_exception.h"

namespace {

using veltorv::ApiError;
using veltorv::KernelError;
using veltorv::error_number;

// Each test starts with no armed hook and no pending interruption. The teardown expects both
// depths back at 0, so a test that leaves a block or an error mark open fails itself instead of
// upsetting the next one.
class ApiBlock : public ::testing::Test {
protected:
  void SetUp() override {
    test_hook_clear_failures();
    torv_clear_interrupt();
  }
  void TearDown() override {
    test_hook_clear_failures();
    torv_clear_interrupt();
    EXPECT_EQ(api_block_depth(), 0);
    EXPECT_EQ(error_mark_depth(), 0);
  }
};

// Three entities outside any block: one to change, one to lose, one that is only linked to.
struct Model {
  // Built while no block is open, so none of this is recorded. The roll-back tests compare with
  // these values: target 1, "before", 0.25 and linked to the anchor; victim 2, "victim"; anchor 5.
  Model() {
    target = new TEST_NODE(1);
    target->set_name("before");
    target->set_weight(0.25);
    anchor = new TEST_NODE(5);
    target->set_link(anchor);
    victim = new TEST_NODE(2);
    victim->set_name("victim");
    victim->set_link(anchor);
  }
  // A test may have lost or deleted some of the three, so each pointer goes through live_entity
  // first; calling lose() directly could touch freed memory.
  ~Model() {
    for (ENTITY* e : {static_cast<ENTITY*>(target), static_cast<ENTITY*>(anchor), static_cast<ENTITY*>(victim)}) {
      if (live_entity(e) != nullptr) e->lose();
    }
  }
  TEST_NODE* target;
  TEST_NODE* anchor;
  TEST_NODE* victim;
};

// The error number of every deliberate failure here. editModel reads 0 as "do not fail", so it
// must not be 0.
int testError() { return error_number(ApiError::BadArgument); }

// Makes one entity, changes the target (three fields) and loses the victim; fails when asked.
outcome editModel(Model& m, int failWith, TEST_NODE*& made) {
  // The new entity goes out through a reference, so the caller can still ask live_entity about its
  // address after a roll-back has deleted it.
  API_BEGIN
    made = new TEST_NODE(7);
    m.target->set_value(10);
    m.target->set_name("after");
    // The link points to an entity made in the same block. A roll-back has to put the old link
    // back as well as delete that entity, or the target would point at freed memory.
    m.target->set_link(made);
    m.victim->lose();
    // Fails last, when a creation, a change and a loss are all on record, so one roll-back has to
    // undo all three kinds.
    if (failWith != 0) sys_error(failWith);
  API_END
  return result;
}

TEST_F(ApiBlock, FailedBlockRestoresChangedRevivesLostAndDeletesCreated) {
  Model m;
  // Counted after the Model is built, so an equal count later means that the made node is gone and
  // the victim is back.
  const int nodes = live_entity_count("test_node");
  TEST_NODE* made = nullptr;
  outcome result = editModel(m, testError(), made);
  EXPECT_FALSE(result.ok());
  EXPECT_EQ(result.error_number(), testError());
  // The pointer still holds the address of a deleted node. It may be handed to live_entity but not
  // dereferenced.
  EXPECT_EQ(live_entity(made), nullptr);
  EXPECT_EQ(live_entity_count("test_node"), nodes);
  EXPECT_EQ(m.target->value(), 1);
  EXPECT_EQ(m.target->name(), "before");
  EXPECT_EQ(m.target->weight(), 0.25);
  EXPECT_EQ(m.target->link(), m.anchor);
  // An ASSERT, because the lines below dereference the victim and must not run if it was not
  // revived.
  ASSERT_EQ(live_entity(m.victim), m.victim);
  EXPECT_FALSE(m.victim->is_lost());
  EXPECT_EQ(m.victim->name(), "victim");
  EXPECT_EQ(m.victim->link(), m.anchor);
  // The revived entity is an ordinary one again: it can be changed and lost.
  m.victim->set_value(3);
  EXPECT_EQ(m.victim->value(), 3);
}

TEST_F(ApiBlock, SucceedingBlockKeepsEveryChange) {
  Model m;
  const int nodes = live_entity_count("test_node");
  TEST_NODE* made = nullptr;
  outcome result = editModel(m, 0, made);
  ASSERT_TRUE(result.ok());
  // The counts are per entity, not per setter call: the target had its value, name and link set
  // but counts as one change.
  EXPECT_EQ(result.bb_created(), 1);
  EXPECT_EQ(result.bb_changed(), 1);
  EXPECT_EQ(result.bb_deleted(), 1);
  EXPECT_EQ(live_entity(made), made);
  EXPECT_EQ(m.target->value(), 10);
  EXPECT_EQ(m.target->name(), "after");
  EXPECT_EQ(m.target->link(), made);
  EXPECT_EQ(live_entity(m.victim), nullptr);  // freed at the end of the block
  EXPECT_EQ(live_entity_count("test_node"), nodes);  // one made, one lost
  // The Model does not know this node, so the test has to lose it itself.
  made->lose();
}

outcome failingInnerWork(Model& m, TEST_NODE*& innerMade) {
  API_BEGIN
    innerMade = new TEST_NODE(30);
    m.target->set_value(12);  // backed up again for the inner block
    m.target->set_name("inner");
    // The outer block never touches the anchor, so its old value 5 can only come back from the
    // inner block's own record.
    m.anchor->set_value(99);
    m.victim->lose();
    sys_error(testError());
  API_END
  return result;
}

outcome succeedingInnerWork(Model& m, TEST_NODE*& innerMade) {
  API_BEGIN
    innerMade = new TEST_NODE(41);
    innerMade->set_value(42);  // changed in the block that made it: no copy needed
    m.target->set_value(43);
    m.victim->lose();
  API_END
  return result;
}

TEST_F(ApiBlock, FailingInnerBlockUndoesOnlyItsOwnWork) {
  Model m;
  TEST_NODE* outerMade = nullptr;
  TEST_NODE* innerMade = nullptr;
  // The inner outcome is stored and not passed to check_outcome, which would throw and make the
  // outer block fail too.
  outcome inner;
  API_BEGIN
    outerMade = new TEST_NODE(20);
    m.target->set_value(11);
    inner = failingInnerWork(m, innerMade);
  API_END
  ASSERT_TRUE(result.ok());
  EXPECT_FALSE(inner.ok());
  EXPECT_EQ(live_entity(outerMade), outerMade);
  EXPECT_EQ(live_entity(innerMade), nullptr);
  // The value goes 1, then 11 in the outer block, then 12 in the inner one, and must return to 11
  // and not to 1. The name was changed by the inner block only, so it returns to "before".
  EXPECT_EQ(m.target->value(), 11);
  EXPECT_EQ(m.target->name(), "before");
  EXPECT_EQ(m.anchor->value(), 5);
  EXPECT_EQ(live_entity(m.victim), m.victim);
  outerMade->lose();
}

TEST_F(ApiBlock, FailingOuterBlockUndoesWhatItsSucceedingInnerBlockDid) {
  Model m;
  const int nodes = live_entity_count("test_node");
  TEST_NODE* innerMade = nullptr;
  // Both flags are filled inside the block and checked after it, because the lost victim can only
  // be seen in that state while the outer block is open.
  bool lostWhileOuterOpen = false;
  bool readableWhileOuterOpen = false;
  API_BEGIN
    m.target->set_value(40);
    check_outcome(succeedingInnerWork(m, innerMade));
    // The lost entity waits for the outermost block: not live, but still in memory.
    lostWhileOuterOpen = live_entity(m.victim) == nullptr && m.victim->is_lost();
    readableWhileOuterOpen = m.victim->name() == "victim";
    sys_error(testError());
  API_END
  EXPECT_FALSE(result.ok());
  EXPECT_TRUE(lostWhileOuterOpen);
  EXPECT_TRUE(readableWhileOuterOpen);
  // The value went 1, 40, then 43 in the inner block that succeeded. The outer roll-back must
  // reach past both changes to the value from before the outer block.
  EXPECT_EQ(m.target->value(), 1);
  EXPECT_EQ(live_entity(innerMade), nullptr);
  EXPECT_EQ(live_entity(m.victim), m.victim);
  // The inner block made one node and lost one, so this count alone would also match if nothing
  // were undone; the live_entity checks above tell the two apart.
  EXPECT_EQ(live_entity_count("test_node"), nodes);
}

TEST_F(ApiBlock, LostEntityOfASucceedingInnerBlockIsFreedWithTheOuterBlock) {
  Model m;
  TEST_NODE* innerMade = nullptr;
  API_BEGIN
    check_outcome(succeedingInnerWork(m, innerMade));
  API_END
  ASSERT_TRUE(result.ok());
  EXPECT_EQ(live_entity(m.victim), nullptr);
  EXPECT_EQ(m.target->value(), 43);
  innerMade->lose();
}

outcome loseInItsOwnBlock(ENTITY* e) {
  API_BEGIN
    e->lose();
  API_END
  return result;
}

// Holds addresses for comparison only, since the nodes behind them are being destroyed. It lives
// outside the test because recordDestroyed is a plain function and cannot capture a local.
std::set<const TEST_NODE*> destroyedNodes;
void recordDestroyed(const TEST_NODE* node) { destroyedNodes.insert(node); }

// The inner block loses an entity whose state the outer block already saved: the outer record
// must take over the loss, to free the entity when the outer block succeeds and to revive it
// when the outer block fails.
TEST_F(ApiBlock, InnerBlockLosingWhatTheOuterChangedFreesItOnCommitAndRevivesItOnRollBack) {
  for (const bool outerFails : {false, true}) {
    SCOPED_TRACE(outerFails ? "outer block fails" : "outer block succeeds");
    Model m;
    const int nodes = live_entity_count("test_node");
    destroyedNodes.clear();
    // Set around the block only and reset before the checks, so the nodes that the Model's
    // destructor loses later are not recorded.
    test_node_destroyed = &recordDestroyed;
    API_BEGIN
      m.target->set_value(77);
      check_outcome(loseInItsOwnBlock(m.target));
      if (outerFails) sys_error(testError());
    API_END
    test_node_destroyed = nullptr;
    EXPECT_EQ(result.ok(), !outerFails);
    if (!outerFails) {
      // live_entity gives null for a node that is lost but still in memory, so it cannot prove the
      // freeing. The record made on destruction can.
      EXPECT_EQ(destroyedNodes.count(m.target), 1u) << "the lost entity is freed with the outer block";
      EXPECT_EQ(live_entity(m.target), nullptr);
      EXPECT_EQ(live_entity_count("test_node"), nodes - 1);
      continue;
    }
    EXPECT_EQ(destroyedNodes.count(m.target), 0u);
    ASSERT_EQ(live_entity(m.target), m.target);
    EXPECT_FALSE(m.target->is_lost());
    // The outer block's record holds the state from before 77 was set, so the revived node must
    // have value 1 again.
    EXPECT_EQ(m.target->value(), 1);
    EXPECT_EQ(m.target->name(), "before");
    EXPECT_EQ(live_entity_count("test_node"), nodes);
    m.target->set_value(3);  // an ordinary entity again
    EXPECT_EQ(m.target->value(), 3);
  }
}

// The roll-back has to restore the derived class's own fields too: the label, the value and the
// use count that add() touched.
TEST_F(ApiBlock, LeafFieldsAndLinksComeBackThroughTheClassesAssignment) {
  TEST_LEAF* leaf = new TEST_LEAF();
  leaf->set_label("original");
  leaf->set_value(4);
  API_BEGIN
    leaf->set_label("changed");
    leaf->set_value(5);
    leaf->add();
    sys_error(testError());
  API_END
  EXPECT_FALSE(result.ok());
  EXPECT_STREQ(leaf->label(), "original");
  EXPECT_EQ(leaf->value(), 4);
  EXPECT_EQ(leaf->use_count(), 0);
  leaf->lose();
}

TEST_F(ApiBlock, ChangingALostEntityFailsTheBlock) {
  Model m;
  API_BEGIN
    m.victim->lose();
    m.victim->set_value(8);
  API_END
  EXPECT_EQ(result.error_number(), error_number(KernelError::EntityLost));
  EXPECT_EQ(live_entity(m.victim), m.victim);
  // The victim's value from the Model. The block has no sys_error of its own: the change after the
  // loss raises the error, and the roll-back then takes back the loss too.
  EXPECT_EQ(m.victim->value(), 2);
}

// The victim already has a record in the block when it is deleted, so the roll-back meets a record
// whose entity no longer exists and must not write to it.
TEST_F(ApiBlock, EntityDeletedDirectlyInsideAFailingBlockIsLeftAlone) {
  Model m;
  API_BEGIN
    m.victim->set_value(9);
    delete m.victim;  // as the connector's own delete manager does
    m.target->set_value(9);
    sys_error(testError());
  API_END
  EXPECT_FALSE(result.ok());
  // Shows that the roll-back still restores the other entities although one of the recorded ones
  // is gone.
  EXPECT_EQ(m.target->value(), 1);
  EXPECT_EQ(live_entity(m.victim), nullptr);
}

TEST_F(ApiBlock, ExceptionsBecomeOutcomes) {
  struct Case {
    const char* name;
    void (*raise)();
    int expected;
  };
  // Number 0 would read as success in an outcome, so sys_error(0) has to come out as
  // ApiError::Failed. An exception type the kernel does not know becomes Unexpected.
  const Case cases[] = {
      {"KernelError", [] { sys_error(error_number(ApiError::WrongType)); }, error_number(ApiError::WrongType)},
      {"ErrorNumberZeroStillFails", [] { sys_error(0); }, error_number(ApiError::Failed)},
      {"OutOfMemory", [] { throw std::bad_alloc(); }, veltorv::out_of_memory_error()},
      {"ForeignException", [] { throw std::runtime_error("x"); }, error_number(KernelError::Unexpected)},
      {"FailedOutcomeChecked", [] { check_outcome(outcome(error_number(ApiError::NullInput))); },
       error_number(ApiError::NullInput)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Every case makes an entity before it raises, so each kind of exception is checked for its
    // roll-back as well as for its error number.
    TEST_NODE* made = nullptr;
    API_BEGIN
      made = new TEST_NODE();
      c.raise();
    API_END
    EXPECT_EQ(result.error_number(), c.expected);
    EXPECT_EQ(live_entity(made), nullptr);
  }
}

outcome failWithDetails(ENTITY* reason, int warning) {
  API_BEGIN
    sys_warning(warning);
    error_info* info = new error_info(testError());
    info->add_reason(reason);
    // The details go along with the error and are not deleted here; the caller reads them from the
    // outcome after the block has closed.
    sys_error(testError(), info);
  API_END
  return result;
}

// A failed block's outcome carries the error's details and the block's problems; copies share
// the details and own their problems, moves hand both over, a plain outcome assigned clears them.
TEST_F(ApiBlock, OutcomesKeepDetailsAndProblemsThroughCopiesAndMoves) {
  TEST_NODE* node = new TEST_NODE(1);
  const outcome original = failWithDetails(node, 301);
  ASSERT_EQ(original.error_number(), testError());
  ASSERT_NE(original.get_error_info(), nullptr);
  EXPECT_EQ(original.get_error_info()->reasons(), std::vector<ENTITY*>{node});
  EXPECT_EQ(original.error_info_ptr().get(), original.get_error_info());
  EXPECT_EQ(original.problems(), std::vector<int>{301});
  // Compares the details by address, since copies have to share one object, but the problems by
  // content, since each outcome has its own list.
  auto sameAsOriginal = [&original](const outcome& o) {
    return o.error_number() == original.error_number() && o.get_error_info() == original.get_error_info() &&
           o.problems() == original.problems();
  };
  outcome copied(original);
  EXPECT_TRUE(sameAsOriginal(copied));
  // The two targets differ on purpose: this one already has a problem (9) that the assignment must
  // replace, while the plain one below has nothing to replace.
  outcome withOwnProblems(0);
  withOwnProblems.add_problem(9);
  withOwnProblems = original;
  EXPECT_TRUE(sameAsOriginal(withOwnProblems));
  outcome plain(5);
  plain = original;
  EXPECT_TRUE(sameAsOriginal(plain));
  plain.add_problem(7);
  // The copy now holds 301 and 7. The original must still hold 301 alone, or the two would share
  // one list.
  EXPECT_EQ(original.problems(), std::vector<int>{301});
  outcome moved(std::move(copied));
  EXPECT_TRUE(sameAsOriginal(moved));
  outcome moveAssigned(3);
  moveAssigned = std::move(moved);
  EXPECT_TRUE(sameAsOriginal(moveAssigned));
  const outcome& self = moveAssigned;
  // An assignment to itself through a reference. An operator that cleared its own details before
  // copying would lose them here.
  moveAssigned = self;
  EXPECT_TRUE(sameAsOriginal(moveAssigned));
  // check_outcome turns a failed outcome back into an exception, which must carry the same number
  // and the very same details object, so nothing is lost on the way up through nested blocks.
  try {
    check_outcome(moveAssigned);
    ADD_FAILURE() << "a failed outcome passed the check";
  } catch (const torv_exception& e) {
    EXPECT_EQ(e.error_number(), testError());
    EXPECT_EQ(e.info().get(), original.get_error_info());
  }
  withOwnProblems = outcome(0);
  EXPECT_TRUE(withOwnProblems.ok());
  EXPECT_EQ(withOwnProblems.get_error_info(), nullptr);
  EXPECT_EQ(withOwnProblems.error_info_ptr(), nullptr);
  EXPECT_TRUE(withOwnProblems.problems().empty());
  node->lose();
}

outcome workThatGetsInterrupted(TEST_NODE* node) {
  API_BEGIN
    node->set_value(77);
    // The request by itself does not stop the work; the check on the next line raises the error.
    // The value is set before that, so there is a change to undo.
    torv_request_interrupt();
    TORVExceptionCheck("work");
  API_END
  return result;
}

TEST_F(ApiBlock, InterruptionRollsBackAndAlwaysPassesUp) {
  TEST_NODE* node = new TEST_NODE(1);
  // Other errors end as an outcome at the end of the block. An interruption leaves the function as
  // an exception instead, so there is no outcome to look at here.
  try {
    workThatGetsInterrupted(node);
    ADD_FAILURE() << "the interruption did not pass up";
  } catch (const torv_exception& e) {
    EXPECT_EQ(e.error_number(), error_number(KernelError::Interrupt));
  }
  EXPECT_EQ(node->value(), 1);
  // While the request stands, the next block fails at once and passes it up too.
  EXPECT_THROW(workThatGetsInterrupted(node), torv_exception);
  // Raising the interruption does not withdraw the request. Until it is cleared, further blocks
  // fail as well.
  torv_clear_interrupt();
  EXPECT_FALSE(torv_interrupted());
  node->lose();
}

TEST_F(ApiBlock, ExceptionBlockCatchesErrorsAndRestoresTheMark) {
  int err = 0;
  EXCEPTION_BEGIN
    EXPECT_EQ(error_mark_depth(), 1);
    sys_error(testError());
  EXCEPTION_END(err)
  EXPECT_EQ(err, testError());
  EXPECT_EQ(error_mark_depth(), 0);

  // A block that raises nothing has to leave 0, which callers read as no error.
  int none = 0;
  EXCEPTION_BEGIN
  EXCEPTION_END(none)
  EXPECT_EQ(none, 0);

  // An interruption caught inside is raised again after the mark is restored.
  auto interrupted = [] {
    int caught = 0;
    EXCEPTION_BEGIN
      torv_request_interrupt();
      TORVExceptionCheck("work");
    EXCEPTION_END(caught)
    (void)caught;
  };
  // The exception leaves through the end of the exception block, so the code sits in a lambda
  // where EXPECT_THROW can catch it. The depth check that follows shows that the mark was restored
  // on this way out too.
  EXPECT_THROW(interrupted(), torv_exception);
  torv_clear_interrupt();
  EXPECT_EQ(error_mark_depth(), 0);
}

outcome warnInLoggingBlock(int warning) {
  API_LOGGING_BEGIN
    EXPECT_TRUE(logging_opt_on());
    sys_warning(warning);
  API_LOGGING_END
  return result;
}

outcome warnInPlainBlock(int warning) {
  API_BEGIN
    sys_warning(warning);
  API_END
  return result;
}

TEST_F(ApiBlock, LoggingFormSwitchesLoggingOnAndPassesProblemsUp) {
  // Switched off first, so the check inside the logging block proves that the block itself
  // switched logging on.
  set_logging(false);
  // Two different numbers, so the outer outcome shows which inner block's warning was passed up.
  const int loggedWarning = error_number(ApiError::NotImplemented);
  const int plainWarning = error_number(ApiError::WrongType);
  outcome logged;
  outcome plain;
  API_BEGIN
    logged = warnInLoggingBlock(loggedWarning);
    EXPECT_FALSE(logging_opt_on());  // restored after the logging block
    plain = warnInPlainBlock(plainWarning);
  API_END
  set_logging(true);
  ASSERT_TRUE(result.ok());
  EXPECT_EQ(logged.problems(), std::vector<int>{loggedWarning});
  EXPECT_EQ(plain.problems(), std::vector<int>{plainWarning});
  // Kind 2 passes the problems to the enclosing block; kind 1 keeps them.
  EXPECT_EQ(result.problems(), std::vector<int>{loggedWarning});
}

TEST_F(ApiBlock, ReturnInsideABlockClosesItAsItStands) {
  TEST_NODE* node = new TEST_NODE(1);
  // Wrapped in a lambda so the return leaves only the block and not the test. It skips the code at
  // API_END, yet the block and the error mark must be closed and the change kept.
  auto earlyReturn = [node]() -> int {
    API_BEGIN
      node->set_value(2);
      return 5;
    API_END
    return 0;
  };
  EXPECT_EQ(earlyReturn(), 5);
  EXPECT_EQ(api_block_depth(), 0);
  EXPECT_EQ(error_mark_depth(), 0);
  EXPECT_EQ(node->value(), 2);
  node->lose();
}

// TestHookFailsEveryBlockOfANamedFunction selects this function by its name as a string, so
// renaming it means changing that string too.
outcome api_test_touch(TEST_NODE* node, int value) {
  API_BEGIN
    node->set_value(value);
  API_END
  return result;
}

TEST_F(ApiBlock, TestHookFailsTheNthBlockBeforeItsWork) {
  TEST_NODE* node = new TEST_NODE(0);
  const int err = error_number(ApiError::NotImplemented);
  // Counted from the moment of arming and used up once it fires: the first call passes, the second
  // fails and leaves the value at 1, the third passes again.
  test_hook_fail_nth_api_block(2, err);
  EXPECT_TRUE(api_test_touch(node, 1).ok());
  outcome second = api_test_touch(node, 2);
  EXPECT_EQ(second.error_number(), err);
  EXPECT_EQ(node->value(), 1);
  EXPECT_TRUE(api_test_touch(node, 3).ok());
  EXPECT_EQ(node->value(), 3);
  node->lose();
}

TEST_F(ApiBlock, TestHookFailsEveryBlockOfANamedFunction) {
  TEST_NODE* node = new TEST_NODE(0);
  const int err = error_number(ApiError::WrongType);
  // Unlike the counting hook, this one keeps failing the function's blocks until the hooks are
  // cleared.
  test_hook_fail_api_function("api_test_touch", err);
  EXPECT_EQ(api_test_touch(node, 1).error_number(), err);
  EXPECT_EQ(api_test_touch(node, 2).error_number(), err);
  EXPECT_EQ(node->value(), 0);
  ENTITY* copy = nullptr;
  EXPECT_TRUE(api_copy_entity(node, copy).ok());  // other functions unaffected
  test_hook_clear_failures();
  EXPECT_TRUE(api_test_touch(node, 4).ok());
  EXPECT_EQ(node->value(), 4);
  copy->lose();
  node->lose();
}

outcome emptyBlock() {
  API_BEGIN
  API_END
  return result;
}

TEST_F(ApiBlock, BlockCountAndNthBlockHookSpanThreads) {
  const long before = test_hook_api_block_count();
  bool workerOk = true;
  std::thread([&] {
    // emptyBlock() stands on the left of && so it runs in every round. The other way round, one
    // failure would skip the remaining blocks and spoil the count of 3.
    for (int i = 0; i < 3; ++i) workerOk = emptyBlock().ok() && workerOk;
  }).join();
  EXPECT_TRUE(workerOk);
  EXPECT_EQ(test_hook_api_block_count(), before + 3);  // an ended thread's blocks still count

  // The third block from now fails wherever it runs: two run on another thread, the third here.
  TEST_NODE* node = new TEST_NODE(0);
  const int err = error_number(ApiError::NotImplemented);
  test_hook_fail_nth_api_block(3, err);
  // The second block runs only if the first is ok. The hook is due at the third, so both run here
  // and leave one to go for this thread.
  std::thread([&] { workerOk = emptyBlock().ok() && emptyBlock().ok(); }).join();
  EXPECT_TRUE(workerOk);
  EXPECT_EQ(api_test_touch(node, 1).error_number(), err);
  EXPECT_EQ(node->value(), 0);
  EXPECT_TRUE(api_test_touch(node, 2).ok());
  // 3 blocks from the first worker, 2 from the second and 2 calls of api_test_touch on this
  // thread; the block that was made to fail counts too.
  EXPECT_EQ(test_hook_api_block_count(), before + 3 + 2 + 2);
  node->lose();
}

TEST_F(ApiBlock, HandWrittenBlockChosenToFailFailsAtItsEnd) {
  TEST_NODE* node = new TEST_NODE(0);
  test_hook_fail_nth_api_block(1, testError());
  outcome result;
  // Opened and closed by direct calls instead of the macros, so nothing raises the chosen failure
  // early. It has to take effect in api_bb_end, which turns the ok outcome into a failed one and
  // rolls the value back from 6 to 0.
  api_bb_begin(true);
  node->set_value(6);  // no TORVExceptionCheck in this block
  api_bb_end(result, true);
  EXPECT_EQ(result.error_number(), testError());
  EXPECT_EQ(node->value(), 0);
  node->lose();
}

TEST_F(ApiBlock, AllocationHookMakesNewGiveNull) {
  // Only the second allocation from here on gives null, and it does so without an exception. Code
  // that makes entities therefore has to check the result of new.
  test_hook_fail_nth_allocation(2);
  TEST_NODE* first = new TEST_NODE();
  TEST_NODE* second = new TEST_NODE();
  TEST_NODE* third = new TEST_NODE();
  EXPECT_NE(first, nullptr);
  EXPECT_EQ(second, nullptr);
  EXPECT_NE(third, nullptr);
  first->lose();
  third->lose();
}

TEST_F(ApiBlock, OutsideABlockNothingIsRecorded) {
  EXPECT_EQ(current_bb(), nullptr);
  TEST_NODE* node = new TEST_NODE(1);
  node->set_value(2);
  EXPECT_EQ(node->value(), 2);
  // Starts out as a failure, which at the end of an open block would mean a roll-back. With no
  // block open, the value 2 must stay.
  outcome ignored(testError());
  api_bb_end(ignored, true);  // no board: nothing happens
  EXPECT_EQ(node->value(), 2);
  node->lose();
}

// Three nested blocks of which only the innermost changes anything (the two around it have no
// board until it records, see ThreadState::boards). failAt: the level that fails after its
// work, 1 the innermost, 0 none; each block goes on after a failed inner one.
outcome changeInnermost(TEST_NODE* node, int level, int failAt, int& innerChanged) {
  API_BEGIN
    if (level > 1) {
      // The inner outcome is only looked at, never checked, so a failure stays at its own level
      // and the levels around it go on.
      const outcome inner = changeInnermost(node, level - 1, failAt, innerChanged);
      // Level 2 directly encloses the innermost block, so it alone writes down that block's count;
      // level 3 would report the middle block's.
      if (level == 2) innerChanged = inner.ok() ? inner.bb_changed() : -1;
    } else {
      node->set_value(node->value() + 1);
    }
    // Comes after the inner levels have closed, so a failure here must also undo what they passed
    // up.
    if (level == failAt) sys_error(testError());
  API_END
  return result;
}

TEST_F(ApiBlock, BoardsOfBlocksAroundTheFirstChangeKeepTheirRolesInRollBack) {
  struct Case {
    const char* name;
    int failAt;
    bool outerOk;
    int innerChanged;  // counts of the innermost block's outcome, -1 when it failed
    int value;
  };
  // In MiddleFails the innermost block succeeds with one change (1 to 2), then level 2 fails and
  // takes it back to 1. The outermost block still succeeds, but has no change left to count.
  const Case cases[] = {
      {"AllSucceed", 0, true, 1, 2},
      {"InnermostFails", 1, true, -1, 1},
      {"MiddleFails", 2, true, 1, 1},
      {"OutermostFails", 3, false, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TEST_NODE* node = new TEST_NODE(1);
    int innerChanged = 0;
    const outcome outer = changeInnermost(node, 3, c.failAt, innerChanged);
    EXPECT_EQ(outer.ok(), c.outerOk);
    // The change reaches the outermost outcome only if no level failed, which is the AllSucceed
    // case alone.
    EXPECT_EQ(outer.bb_changed(), c.outerOk && c.value == 2 ? 1 : 0);
    EXPECT_EQ(innerChanged, c.innerChanged);
    EXPECT_EQ(node->value(), c.value);
    node->lose();
  }
}

struct BoardsSeen {
  BULLETIN_BOARD* outer = nullptr;
  BULLETIN_BOARD* inner = nullptr;
  int innerDepth = 0;
  // Starts at -1, so a count that was never read cannot pass for a board with 0 records.
  int innerRecords = -1;
  int outerRecords = -1;
  bool outerOpen = false;
};

outcome changeAndLook(TEST_NODE* node, BoardsSeen& seen) {
  API_BEGIN
    seen.innerDepth = api_block_depth();
    // Asked before the change, when the block has recorded nothing. It must give this block's own
    // board all the same, not null and not the outer one.
    seen.inner = current_bb();
    node->set_value(2);
    if (seen.inner != nullptr) seen.innerRecords = seen.inner->bulletin_count();
  API_END
  return result;
}

outcome lookAroundAChange(TEST_NODE* node, BoardsSeen& seen) {
  API_BEGIN
    seen.outer = current_bb();
    check_outcome(changeAndLook(node, seen));
    if (seen.outer != nullptr) {
      // Read while the outer block is still open, because its board is in use only until the block
      // ends.
      seen.outerOpen = seen.outer->is_open();
      seen.outerRecords = seen.outer->bulletin_count();  // the inner block's record passed up
    }
  API_END
  return result;
}

TEST_F(ApiBlock, BlocksThatChangedNothingStillShowTheirOwnBoards) {
  TEST_NODE* node = new TEST_NODE(1);
  BoardsSeen seen;
  const outcome result = lookAroundAChange(node, seen);
  ASSERT_TRUE(result.ok());
  ASSERT_NE(seen.outer, nullptr);
  EXPECT_NE(seen.inner, seen.outer);
  EXPECT_EQ(seen.innerDepth, 2);
  EXPECT_EQ(seen.innerRecords, 1);
  EXPECT_TRUE(seen.outerOpen);
  // The inner block's single record has moved to the outer board, which changed nothing itself,
  // and so it also appears in the outer outcome's count.
  EXPECT_EQ(seen.outerRecords, 1);
  EXPECT_EQ(result.bb_changed(), 1);
  EXPECT_EQ(current_bb(), nullptr);
  node->lose();
}

// A hook armed inside a block that has no board yet: the block it fails opens on a board of its
// own above the outer one, and only its work goes.
TEST_F(ApiBlock, HookArmedInsideABlockFailsOnlyTheInnerBlock) {
  for (const bool outerFails : {false, true}) {
    SCOPED_TRACE(outerFails ? "outer block fails" : "outer block succeeds");
    TEST_NODE* node = new TEST_NODE(0);
    const int err = error_number(ApiError::NotImplemented);
    outcome inner;
    API_BEGIN
      test_hook_fail_nth_api_block(1, err);
      // The hook counts from its arming, so the outer block, already open by then, is not counted
      // and this call is the first.
      inner = api_test_touch(node, 1);
      test_hook_clear_failures();
      node->set_value(5);
      if (outerFails) sys_error(testError());
    API_END
    EXPECT_EQ(inner.error_number(), err);
    EXPECT_EQ(result.ok(), !outerFails);
    // The value goes from 0 to 1 in the failed inner block, back to 0, then to 5. If the outer
    // block fails as well, it ends at 0.
    EXPECT_EQ(node->value(), outerFails ? 0 : 5);
    node->lose();
  }
}

outcome warnAndFail(int warning, bool fail) {
  API_BEGIN
    sys_warning(warning);
    if (fail) sys_error(testError());
  API_END
  return result;
}

outcome warnAndFailLogging(int warning, bool fail) {
  API_LOGGING_BEGIN
    sys_warning(warning);
    if (fail) sys_error(testError());
  API_LOGGING_END
  return result;
}

outcome warnAround(int before, int after, bool innerLogging, bool innerFails, outcome& inner) {
  API_BEGIN
    sys_warning(before);
    // The inner warning is before + 1, so 102 between 101 and 103; its place in the outer list
    // shows whether the order was kept.
    inner = innerLogging ? warnAndFailLogging(before + 1, innerFails) : warnAndFail(before + 1, innerFails);
    sys_warning(after);
  API_END
  return result;
}

// Problems keep the order they were raised in; the inner block's pass to the outer one in the
// logging form only, also when it fails.
TEST_F(ApiBlock, ProblemsOfNestedBlocksKeepTheirOrderAndOwners) {
  struct Case {
    const char* name;
    bool innerLogging;
    bool innerFails;
    std::vector<int> outer;
  };
  const int a = 101;
  const int c = 103;
  const Case cases[] = {
      {"PlainInner", false, false, {a, c}},
      {"LoggingInner", true, false, {a, a + 1, c}},
      {"FailingPlainInner", false, true, {a, c}},
      {"FailingLoggingInner", true, true, {a, a + 1, c}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    outcome inner;
    const outcome outer = warnAround(a, c, k.innerLogging, k.innerFails, inner);
    EXPECT_TRUE(outer.ok());
    EXPECT_EQ(inner.ok(), !k.innerFails);
    // The inner outcome holds its own warning in all four cases: passing it up does not take it
    // away, and failing does not drop it.
    EXPECT_EQ(inner.problems(), std::vector<int>{a + 1});
    EXPECT_EQ(outer.problems(), k.outer);
  }
  // A warning raised where no list is open goes nowhere, also not into the next block.
  sys_warning(a);
  EXPECT_TRUE(warnInPlainBlock(c).problems() == std::vector<int>{c});
}

TEST_F(ApiBlock, ProblemsListsOutsideBlocksNestAndDropWhatTheyDoNotProcess) {
  const int a = 201;
  const int b = 202;
  const int c = 203;
  const int d = 204;
  outcome outerResult;
  {
    problems_list_prop outer;
    sys_warning(a);
    {
      problems_list_prop inner;
      sys_warning(b);
      EXPECT_EQ(inner.problems(), std::vector<int>{b});
      outcome innerResult;
      // Kind 2 gives the problems to the result and also to the enclosing list, then empties this
      // one. That is how b gets into the outer list.
      inner.process_result(innerResult, 2);
      EXPECT_EQ(innerResult.problems(), std::vector<int>{b});
      EXPECT_TRUE(inner.problems().empty());
    }
    {
      problems_list_prop dropped;  // closed without processing: its problems go
      sys_warning(c);
    }
    // The list around a logging block need not belong to a block: d reaches the outer list too.
    EXPECT_EQ(warnInLoggingBlock(d).problems(), std::vector<int>{d});
    // c is missing because its list closed without being processed, while a, b and d stand in the
    // order they were raised.
    EXPECT_EQ(outer.problems(), (std::vector<int>{a, b, d}));
    outer.process_result(outerResult, 1);
  }
  EXPECT_EQ(outerResult.problems(), (std::vector<int>{a, b, d}));
  sys_warning(c);
  problems_list_prop later;
  EXPECT_TRUE(later.problems().empty());
}

TEST(message_module, ModulesRegisteredByOthersGetTheirOwnNumbers) {
  // The pair of null pointers ends the list and is not counted, so the module has 2 messages.
  static const char* const list[][2] = {{"FIRST", "first text"}, {"SECOND", "second text"}, {nullptr, nullptr}};
  message_module mine("test/module", list);
  EXPECT_EQ(mine.message_count(), 2);
  EXPECT_NE(mine.message_code(0), 0);
  EXPECT_EQ(mine.message_code(1), mine.message_code(0) + 1);
  EXPECT_EQ(message_module::find(mine.message_code(1)), &mine);
  EXPECT_STREQ(message_module::ident(mine.message_code(1)), "SECOND");
  EXPECT_STREQ(message_module::text(mine.message_code(0)), "first text");
  EXPECT_EQ(message_module::ident(mine.message_code(2)), nullptr);  // past the list
  // message_code takes a position in the module's list, so these two lines fix API_FAILED at 0 and
  // NO_MEMORY at 8; reordering those lists breaks them.
  EXPECT_STREQ(message_module::ident(veltorv_api_errmod.message_code(0)), "API_FAILED");
  EXPECT_STREQ(message_module::ident(veltorv_mmgr_errmod.message_code(8)), "NO_MEMORY");
  const int kernelNumbers[] = {veltorv_api_errmod.message_code(0), veltorv_mmgr_errmod.message_code(8),
                               veltorv_kernel_errmod.message_code(0), veltorv_save_errmod.message_code(0)};
  for (int n : kernelNumbers) {
    EXPECT_NE(n, 0);
    EXPECT_NE(message_module::find(n), &mine);
  }
  // 0 stands for success in an outcome, so no module may own it.
  EXPECT_EQ(message_module::find(0), nullptr);
  EXPECT_EQ(message_module::find(1), nullptr);
}

}  // namespace
