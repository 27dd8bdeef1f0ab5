// The post-processing of imported documents runs as one batch of items on the kernel's pool; the
// end of the batch must not come back before every item has run.
#include "qirotorvbase/QIROTorvThreadWorkBase.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

class CountingWork : public QIROTorvThreadWorkBase {
public:
  void Process(void* item) override {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    static_cast<std::atomic<int>*>(item)->fetch_add(1);
  }
};

TEST(QIROTorvThreadWorkBase, TerminationWaitsForEveryQueuedItem) {
  CountingWork work;
  EXPECT_FALSE(work.IsThreadWorkBaseInitialized());
  EXPECT_TRUE(work.InitializeThreadWorkBase());
  EXPECT_TRUE(work.InitializeThreadWorkBase());
  EXPECT_TRUE(work.IsThreadWorkBaseInitialized());
  std::atomic<int> done[8] = {};
  for (std::atomic<int>& counter : done) work.run(&counter);
  EXPECT_TRUE(work.TerminateThreadWorkBase());
  EXPECT_EQ(work.pending(), 0);
  for (const std::atomic<int>& counter : done) EXPECT_EQ(counter.load(), 1);
  EXPECT_FALSE(work.IsThreadWorkBaseInitialized());
}

TEST(QIROTorvThreadWorkBase, TerminatingWithoutABatchReportsIt) {
  CountingWork work;
  EXPECT_FALSE(work.TerminateThreadWorkBase());
}

}  // namespace
