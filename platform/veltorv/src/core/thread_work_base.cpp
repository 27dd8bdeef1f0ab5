/*
 * Runs work items on a shared pool of threads. run() counts an item in its job object and queues
 * it; a worker calls Process and then finished(), and sync() waits for the count to return to
 * zero. Threads start with the first submitted item, and again after set_thread_count has stopped
 * them.
 */
#include "veltorv/thread_work_base.h"

#include <algorithm>
#include <deque>
#include <thread>
#include <utility>
#include <vector>

namespace {

int defaultThreadCount() {
  const unsigned hw = std::thread::hardware_concurrency();
  // An unknown processor count of 0 gives one thread, and 16 processors give eight.
  return static_cast<int>(std::clamp(hw == 0 ? 1u : hw, 1u, 8u));
}

}  // namespace

// The pool: one queue, a fixed set of workers started on first use.
struct ThreadPoolAccess {
  std::mutex mutex;
  std::condition_variable wake;
  std::deque<std::pair<thread_work_base*, void*>> queue;
  std::vector<std::thread> workers;
  int size = defaultThreadCount();
  bool stopping = false;

  ~ThreadPoolAccess() { stop(); }

  void runWorker() {
    for (;;) {
      std::pair<thread_work_base*, void*> job;
      {
        std::unique_lock<std::mutex> lock(mutex);
        wake.wait(lock, [this] { return stopping || !queue.empty(); });
        if (queue.empty()) return;  // stopping, with nothing left to do
        job = queue.front();
        queue.pop_front();
      }
      try {
        job.first->Process(job.second);
      } catch (...) {
        // A failed item must not take the worker (or the process) down.
      }
      // Reached after a throw as well; otherwise sync() would wait forever.
      job.first->finished();
    }
  }

  void submit(thread_work_base* job, void* item) {
    std::lock_guard<std::mutex> lock(mutex);
    if (workers.empty()) {
      stopping = false;
      for (int i = 0; i < size; ++i) workers.emplace_back([this] { runWorker(); });
    }
    queue.emplace_back(job, item);
    wake.notify_one();
  }

  // Lets the workers finish the queue, then joins them.
  void stop() {
    std::vector<std::thread> joining;
    {
      std::lock_guard<std::mutex> lock(mutex);
      stopping = true;
      // Taken out under the lock but joined without it, because the workers need the mutex to
      // empty the queue.
      joining.swap(workers);
    }
    wake.notify_all();
    for (std::thread& t : joining) t.join();
  }

  static ThreadPoolAccess& pool() {
    static ThreadPoolAccess instance;
    return instance;
  }
};

thread_work_base::thread_work_base() = default;

thread_work_base::~thread_work_base() = default;

void thread_work_base::run(void* item) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Counted before queueing, since a worker may finish the item before submit returns.
    ++pending_;
  }
  ThreadPoolAccess::pool().submit(this, item);
}

void thread_work_base::sync() {
  std::unique_lock<std::mutex> lock(mutex_);
  idle_.wait(lock, [this] { return pending_ == 0; });
}

int thread_work_base::pending() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return pending_;
}

void thread_work_base::finished() {
  std::lock_guard<std::mutex> lock(mutex_);
  // Notifying under the lock keeps a sync() caller from returning, and perhaps destroying the
  // object, before notify_all is done.
  if (--pending_ == 0) idle_.notify_all();
}

int thread_count() {
  ThreadPoolAccess& p = ThreadPoolAccess::pool();
  std::lock_guard<std::mutex> lock(p.mutex);
  return p.size;
}

// Blocks until the queued items are done, so it must not be called from Process, where a worker
// would join itself.
void set_thread_count(int count) {
  ThreadPoolAccess& p = ThreadPoolAccess::pool();
  p.stop();
  std::lock_guard<std::mutex> lock(p.mutex);
  p.size = std::clamp(count, 1, 64);
}
