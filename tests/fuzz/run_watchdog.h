#pragma once
// The fuzzers' guard against a run that never ends: a thread that looks every 100 ms at how long
// the run under way has lasted and, past the limit, reports it through the callback (which
// writes the run down) and ends the process. Between runs nothing is timed.
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <thread>
#include <utility>

namespace xtorv::fuzz {

inline long long nowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

class RunWatchdog {
public:
  RunWatchdog(double limitSeconds, std::function<void()> onHang)
      : limitMs_(static_cast<long long>(limitSeconds * 1000.0)), onHang_(std::move(onHang)), thread_([this] { watch(); }) {}
  ~RunWatchdog() {
    done_.store(true);
    thread_.join();
  }
  RunWatchdog(const RunWatchdog&) = delete;
  RunWatchdog& operator=(const RunWatchdog&) = delete;

  // The run under way starts (at `at`, steady-clock milliseconds) or has ended.
  void started(long long at) { startedAt_.store(at); }
  void ended() { startedAt_.store(0); }

private:
  void watch() {
    while (!done_.load()) {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      const long long started = startedAt_.load();
      if (started != 0 && nowMs() - started > limitMs_) {
        onHang_();
        std::fflush(stderr);
        std::fflush(stdout);
        std::_Exit(3);
      }
    }
  }

  const long long limitMs_;
  std::function<void()> onHang_;
  std::atomic<long long> startedAt_{0};
  std::atomic<bool> done_{false};
  std::thread thread_;  // last: it starts once the members above are made
};

}  // namespace xtorv::fuzz
