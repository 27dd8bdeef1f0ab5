/*
 * Lets tests make a chosen API block or allocation fail, and answers how many blocks the process
 * has opened. The setters store a target, then rearm() mirrors the two block hooks into one bit of
 * block_attention, so that opening a block with no hook armed costs just a relaxed load for them.
 * While the bit is set, api_block_failure asks armed_block_failure for the error number. The
 * allocation hook has its own flag and stays out of that bit.
 */
#include "veltorv/api_test_hooks.h"

#include <atomic>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "core_state.h"

namespace {

// The process-wide block count is the sum of the threads' own counters (a shared counter would
// cost every block an atomic update), plus what ended threads had counted.
struct BlockCounters {
  // Guards both fields below, so that a count moving from live to ended is summed exactly once.
  std::mutex mutex;
  std::vector<const std::atomic<long>*> live;
  long ended = 0;
};

BlockCounters& blockCounters() {
  // Never freed: thread states may go after static destruction has begun.
  static BlockCounters* counters = new BlockCounters();
  return *counters;
}

// While a test waits for the n-th block, blocks are counted in one shared counter as well, so
// that "n-th" holds across threads.
std::atomic<bool> failBlockArmed{false};
std::atomic<long> armedBlocks{0};
std::atomic<long> failBlockAt{0};
std::atomic<int> failBlockError{0};
std::atomic<bool> failByName{false};
std::mutex nameMutex;
std::string failName;
int failNameError = 0;

std::atomic<bool> allocationArmed{false};
std::atomic<long> allocationCountdown{0};

void rearm() {
  if (failBlockArmed.load() || failByName.load()) {
    veltorv::detail::block_attention.fetch_or(veltorv::detail::kBlockHooksArmed);
  } else {
    veltorv::detail::block_attention.fetch_and(static_cast<unsigned char>(~veltorv::detail::kBlockHooksArmed));
  }
}

}  // namespace

void test_hook_fail_nth_api_block(int n, int err) {
  // Disarmed while the settings change and armed after them, so that a block opening on another
  // thread does not count against half-written values.
  failBlockArmed.store(false);
  failBlockError.store(err);
  armedBlocks.store(0);
  failBlockAt.store(n > 0 ? n : 0);
  failBlockArmed.store(n > 0);
  rearm();
}

void test_hook_fail_api_function(const char* name, int err) {
  std::lock_guard<std::mutex> lock(nameMutex);
  failName = name != nullptr ? name : "";
  failNameError = err;
  failByName.store(name != nullptr && err != 0);
  rearm();
}

void test_hook_fail_nth_allocation(int n) {
  allocationCountdown.store(n);
  allocationArmed.store(n > 0);
}

void test_hook_clear_failures() {
  failBlockArmed.store(false);
  rearm();
  failBlockAt.store(0);
  failBlockError.store(0);
  test_hook_fail_api_function(nullptr, 0);
  allocationArmed.store(false);
  allocationCountdown.store(0);
}

long test_hook_api_block_count() {
  BlockCounters& counters = blockCounters();
  std::lock_guard<std::mutex> lock(counters.mutex);
  long n = counters.ended;
  for (const std::atomic<long>* c : counters.live) n += c->load();
  return n;
}

namespace veltorv::detail {

bool allocation_should_fail() {
  if (!allocationArmed.load(std::memory_order_relaxed)) return false;
  // fetch_sub answers the value before it: after n = 3 the calls see 3, 2 and 1, and the third
  // fails and disarms the hook.
  if (allocationCountdown.fetch_sub(1) == 1) {
    allocationArmed.store(false);
    return true;
  }
  return false;
}

void add_block_counter(const std::atomic<long>* counter) {
  BlockCounters& counters = blockCounters();
  std::lock_guard<std::mutex> lock(counters.mutex);
  counters.live.push_back(counter);
}

void remove_block_counter(const std::atomic<long>* counter) {
  BlockCounters& counters = blockCounters();
  std::lock_guard<std::mutex> lock(counters.mutex);
  for (auto it = counters.live.begin(); it != counters.live.end(); ++it) {
    if (*it != counter) continue;
    counters.ended += counter->load();
    counters.live.erase(it);
    return;
  }
}

int armed_block_failure(const char* functionName) {
  if (failBlockArmed.load()) {
    const long n = armedBlocks.fetch_add(1) + 1;
    long target = failBlockAt.load();
    // With n = 2 the first block gets number 1 and passes, the second gets 2; the exchange to 0
    // lets a single thread claim the failure. An error of 0 falls through to the name check.
    if (target != 0 && n == target && failBlockAt.compare_exchange_strong(target, 0)) {
      failBlockArmed.store(false);
      rearm();
      const int err = failBlockError.load();
      if (err != 0) return err;
    }
  }
  if (failByName.load(std::memory_order_relaxed) && functionName != nullptr) {
    std::lock_guard<std::mutex> lock(nameMutex);
    // Unlike the n-th block hook this one stays armed, so further blocks of that name fail too
    // until it is cleared.
    if (failName == functionName) return failNameError;
  }
  return 0;
}

}  // namespace veltorv::detail
