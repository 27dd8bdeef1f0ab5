/*
 * Tests the process-wide error manager: assertions, raised errors and traps go to one replaceable
 * handler, while an abort is a standing request that checkAbort turns into an exception. The
 * fixture swaps in a handler that records reports and restores the former one afterwards. Handler,
 * abort request and report count are shared by all tests, so each test puts back what it changes
 * or compares differences.
 */
#include "qirobase/Gk_ErrMgr.h"

#include <gtest/gtest.h>

#include <atomic>
#include <exception>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

#include "qirobase/Gk_Exception.h"
#include "qirobase/QIROAbortException.h"

namespace {
// Installs a recorder for the test's duration and puts the previous handler back.
class Gk_ErrMgrTest : public ::testing::Test {
protected:
  void SetUp() override {
    previous_ = Gk_ErrMgr::setHandler([this](const Gk_ErrMgr::Report& r) { reports_.push_back(r); });
  }
  void TearDown() override {
    // The recorder captures `this`, so it must be taken out before the fixture is destroyed. An
    // abort request would likewise last into the next test.
    Gk_ErrMgr::setHandler(previous_);
    Gk_ErrMgr::clearAbort();
  }

  std::vector<Gk_ErrMgr::Report> reports_;

private:
  Gk_ErrMgr::Handler previous_;
};

TEST_F(Gk_ErrMgrTest, AssertionsReachTheHandlerWithTheirSourceAndTheCallerGoesOn) {
  Gk_ErrMgr::doAssert("tv_surfacetag", 883);
  Gk_ErrMgr::doAssert("tv_facetag", 558);
  ASSERT_EQ(reports_.size(), 2u);
  EXPECT_EQ(reports_[0].kind, Gk_ErrMgr::Report::Kind::Assertion);
  EXPECT_EQ(reports_[0].file, "tv_surfacetag");
  EXPECT_EQ(reports_[0].line, 883);
  EXPECT_EQ(reports_[1].file, "tv_facetag");
  // A null source name is reported as empty text.
  Gk_ErrMgr::doAssert(nullptr, 1);
  EXPECT_EQ(reports_.back().file, "");
}

TEST_F(Gk_ErrMgrTest, RaisingAnErrorHandsItsTextToTheHandlerWithoutThrowing) {
  EXPECT_NO_THROW(Gk_ErrMgr::raise(Gk_Exception("Unknown_Error")));
  Gk_ErrMgr::trap();
  ASSERT_EQ(reports_.size(), 2u);
  EXPECT_EQ(reports_[0].kind, Gk_ErrMgr::Report::Kind::Error);
  EXPECT_EQ(reports_[0].text, "Unknown_Error");
  EXPECT_EQ(reports_[1].kind, Gk_ErrMgr::Report::Kind::Trap);
}

TEST_F(Gk_ErrMgrTest, CheckAbortThrowsOnlyWhileAnAbortIsRequested) {
  EXPECT_NO_THROW(Gk_ErrMgr::checkAbort());
  Gk_ErrMgr::requestAbort();
  EXPECT_THROW(Gk_ErrMgr::checkAbort(), QIROAbortException);
  EXPECT_THROW(Gk_ErrMgr::checkAbort(), QIROAbortException);  // the request stays
  Gk_ErrMgr::clearAbort();
  EXPECT_NO_THROW(Gk_ErrMgr::checkAbort());
  EXPECT_TRUE(reports_.empty());
}

TEST_F(Gk_ErrMgrTest, AnAbortPassesHandlersOfOrdinaryErrors) {
  // The inner catch below can let the abort through only because its type does not derive from
  // std::exception.
  static_assert(!std::is_base_of_v<std::exception, QIROAbortException>);
  Gk_ErrMgr::requestAbort();
  bool passed = false;
  try {
    try {
      Gk_ErrMgr::checkAbort();
    } catch (const std::exception&) {
    }
  } catch (const QIROAbortException&) {
    passed = true;
  }
  EXPECT_TRUE(passed);
}

TEST_F(Gk_ErrMgrTest, ReportsFromSeveralThreadsAreAllDelivered) {
  std::atomic<int> seen{0};
  // The fixture's recorder appends to a plain vector, so an atomic counter takes its place while
  // threads report; the recorder is kept to be put back.
  Gk_ErrMgr::Handler recorder = Gk_ErrMgr::setHandler([&](const Gk_ErrMgr::Report&) { ++seen; });
  // The count runs on across tests, so only the difference is compared: 4 threads of 250 reports
  // give 1000.
  const int before = Gk_ErrMgr::reportCount();
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([] {
      for (int i = 0; i < 250; ++i) Gk_ErrMgr::doAssert("worker", i);
    });
  }
  // All threads must end before the handler that refers to `seen` is replaced and the totals are
  // read.
  for (std::thread& thread : threads) thread.join();
  Gk_ErrMgr::setHandler(recorder);
  EXPECT_EQ(seen.load(), 1000);
  EXPECT_EQ(Gk_ErrMgr::reportCount() - before, 1000);
}

TEST(Gk_ErrMgr, TheDefaultHandlerPrintsAndCounts) {
  // An empty handler selects the default one, which writes to stderr.
  Gk_ErrMgr::Handler previous = Gk_ErrMgr::setHandler(Gk_ErrMgr::Handler());
  const int before = Gk_ErrMgr::reportCount();
  testing::internal::CaptureStderr();
  Gk_ErrMgr::doAssert("tv_edgeutl", 169);
  const std::string printed = testing::internal::GetCapturedStderr();
  Gk_ErrMgr::setHandler(previous);
  EXPECT_NE(printed.find("tv_edgeutl"), std::string::npos);
  EXPECT_NE(printed.find("169"), std::string::npos);
  EXPECT_EQ(Gk_ErrMgr::reportCount(), before + 1);
}
}  // namespace
