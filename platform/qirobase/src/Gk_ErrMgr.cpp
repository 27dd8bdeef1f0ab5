/*
 * Collects assertion, error and trap reports and passes each to one process-wide handler, or to
 * stderr when none is installed. The three reporting calls build a report and hand it to a common
 * dispatch step, which also counts it. A separate abort flag is set by one caller and polled by
 * working code through checkAbort, which turns it into an exception.
 */
#include "qirobase/Gk_ErrMgr.h"

#include <atomic>
#include <cstdio>
#include <mutex>
#include <utility>

#include "qirobase/Gk_Exception.h"
#include "qirobase/QIROAbortException.h"

namespace {
void printReport(const Gk_ErrMgr::Report& report) {
  switch (report.kind) {
    case Gk_ErrMgr::Report::Kind::Assertion:
      std::fprintf(stderr, "Gk_ErrMgr: assertion failed in %s line %d\n", report.file.c_str(),
                   report.line);
      break;
    case Gk_ErrMgr::Report::Kind::Error:
      std::fprintf(stderr, "Gk_ErrMgr: error %s\n", report.text.c_str());
      break;
    case Gk_ErrMgr::Report::Kind::Trap:
      std::fprintf(stderr, "Gk_ErrMgr: trap\n");
      break;
  }
}

struct State {
  std::mutex mutex;
  Gk_ErrMgr::Handler handler;  // empty: print
  std::atomic<int> reports{0};
  std::atomic<bool> abortRequested{false};
};

// The function-local static is built on first use, so reports raised during static initialisation
// already find a valid state.
State& state() {
  static State instance;
  return instance;
}

void dispatch(const Gk_ErrMgr::Report& report) {
  State& s = state();
  // Counted before delivery, so a handler that reads reportCount sees its own report included.
  ++s.reports;
  Gk_ErrMgr::Handler handler;
  {
    // The handler is copied under the lock but called after it is released, so a handler may
    // itself call setHandler without deadlocking.
    std::lock_guard<std::mutex> lock(s.mutex);
    handler = s.handler;
  }
  if (handler) {
    handler(report);
  } else {
    printReport(report);
  }
}
}  // namespace

void Gk_ErrMgr::doAssert(const char* file, int line) {
  Report report;
  report.kind = Report::Kind::Assertion;
  report.file = file ? file : "";
  report.line = line;
  dispatch(report);
}

void Gk_ErrMgr::raise(const Gk_Exception& error) {
  Report report;
  report.kind = Report::Kind::Error;
  report.text = error.GetText();
  dispatch(report);
}

void Gk_ErrMgr::trap() {
  Report report;
  report.kind = Report::Kind::Trap;
  dispatch(report);
}

void Gk_ErrMgr::checkAbort() {
  // Throwing does not reset the flag: each later check throws again until clearAbort is called.
  if (state().abortRequested.load()) throw QIROAbortException();
}

void Gk_ErrMgr::requestAbort() { state().abortRequested.store(true); }

void Gk_ErrMgr::clearAbort() { state().abortRequested.store(false); }

bool Gk_ErrMgr::isAbortRequested() { return state().abortRequested.load(); }

Gk_ErrMgr::Handler Gk_ErrMgr::setHandler(Handler handler) {
  State& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  // After the swap the parameter holds the previous handler, which the caller can reinstall later;
  // passing an empty one restores printing.
  std::swap(s.handler, handler);
  return handler;
}

int Gk_ErrMgr::reportCount() { return state().reports.load(); }
