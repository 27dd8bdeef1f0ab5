#include "veltorv/api_test_hooks.h"

#include <atomic>
#include <cstring>
#include <mutex>
#include <string>

#include "core_state.h"

namespace {

std::atomic<long> blockCount{0};
std::atomic<long> failBlockAt{0};
std::atomic<int> failBlockError{0};
std::atomic<bool> failByName{false};
std::mutex nameMutex;
std::string failName;
int failNameError = 0;

std::atomic<bool> allocationArmed{false};
std::atomic<long> allocationCountdown{0};

}  // namespace

void test_hook_fail_nth_api_block(int n, int err) {
  failBlockError.store(err);
  failBlockAt.store(n > 0 ? blockCount.load() + n : 0);
}

void test_hook_fail_api_function(const char* name, int err) {
  std::lock_guard<std::mutex> lock(nameMutex);
  failName = name != nullptr ? name : "";
  failNameError = err;
  failByName.store(name != nullptr && err != 0);
}

void test_hook_fail_nth_allocation(int n) {
  allocationCountdown.store(n);
  allocationArmed.store(n > 0);
}

void test_hook_clear_failures() {
  failBlockAt.store(0);
  failBlockError.store(0);
  test_hook_fail_api_function(nullptr, 0);
  allocationArmed.store(false);
  allocationCountdown.store(0);
}

long test_hook_api_block_count() { return blockCount.load(); }

namespace veltorv::detail {

bool allocation_should_fail() {
  if (!allocationArmed.load(std::memory_order_relaxed)) return false;
  if (allocationCountdown.fetch_sub(1) == 1) {
    allocationArmed.store(false);
    return true;
  }
  return false;
}

int api_block_failure(const char* functionName) {
  const long n = blockCount.fetch_add(1) + 1;
  long target = failBlockAt.load();
  if (target != 0 && n == target && failBlockAt.compare_exchange_strong(target, 0)) {
    const int err = failBlockError.load();
    if (err != 0) return err;
  }
  if (failByName.load(std::memory_order_relaxed) && functionName != nullptr) {
    std::lock_guard<std::mutex> lock(nameMutex);
    if (failName == functionName) return failNameError;
  }
  return 0;
}

}  // namespace veltorv::detail
