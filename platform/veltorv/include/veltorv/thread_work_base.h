#pragma once
// The kernel's thread pool: work objects hand items to a fixed set of worker threads.
#include <condition_variable>
#include <mutex>

#include "veltorv/TORV_OBJECT.h"
#include "veltorv/veltorv_export.h"

// A work object: run(item) queues Process(item) on the pool; sync() waits until every item this
// object queued has been processed. Process runs on a worker thread; a kernel error or any other
// exception escaping it is caught and dropped there. Workers start on first use and each has its
// own default history stream. A work object must outlive its items (sync before destroying it).
class VELTORV_EXPORT thread_work_base : public TORV_OBJECT {
public:
  thread_work_base();
  virtual ~thread_work_base();
  thread_work_base(const thread_work_base&) = delete;
  thread_work_base& operator=(const thread_work_base&) = delete;

  virtual void Process(void* item) = 0;
  void run(void* item);
  void sync();
  int pending() const;

private:
  friend struct ThreadPoolAccess;
  void finished();
  mutable std::mutex mutex_;
  std::condition_variable idle_;
  int pending_ = 0;
};

// Number of worker threads of the pool (at least 1).
VELTORV_EXPORT int thread_count();
// Sets the pool size (clamped to 1..64) for work queued afterwards; waits for running work.
VELTORV_EXPORT void set_thread_count(int count);
