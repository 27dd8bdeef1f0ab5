#pragma once
// The base of the connector's work objects for the kernel's thread pool: a thread_work_base with a
// start and an end bracket around a batch of items. InitializeThreadWorkBase readies the pool
// before items are queued; TerminateThreadWorkBase waits until every item queued through this
// object has run. A derived object must have terminated (or synced) before it is destroyed,
// because Process belongs to the derived part. Kernel allocated, like every thread_work_base.
#include "qirotorvbase/qirotorvbase_export.h"
#include "veltorv/thread_work_base.h"

class QIROTORVBASE_EXPORT QIROTorvThreadWorkBase : public thread_work_base {
public:
  QIROTorvThreadWorkBase();
  ~QIROTorvThreadWorkBase() override;

  // Starts a batch: the pool is made ready (its workers start on first use). Calling it again
  // while a batch is open is harmless. True when the pool has at least one worker.
  virtual bool InitializeThreadWorkBase();
  // Ends the batch: waits for every item queued through this object (sync). True when a batch
  // was open.
  virtual bool TerminateThreadWorkBase();

  bool IsThreadWorkBaseInitialized() const { return initialized_; }

private:
  bool initialized_ = false;
};
