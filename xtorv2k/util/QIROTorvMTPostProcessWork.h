#pragma once
// QIROTorvMTPostProcessWork: the process-wide work object through which the importers of a series
// of multi-threaded translations hand the post-processing of their documents to the kernel's
// thread pool. Every importer of the series submits its document; the last one joins: it waits
// for every item, merges each item's kernel history into its own thread's default stream and
// finishes the documents, newest first.
//
// Submission and the join run on the translations' thread, one at a time; Process runs on a pool
// thread with the item's own history stream as the thread's default. Every item gets a stream
// of its own, so that no history stream is ever used by two threads at once. An item holds a
// reference to the importer that submitted it, and so to the importer's document tag, until the
// item is released after the join: the framework's converter lets go of a nested importer as
// soon as its conversion returns, long before the last one joins.
#include "qirobase/QIRODynamicArray.h"
#include "qirobase/QIROHandle.h"
#include "qirobase/VELIResult.h"
#include "qirotorvbase/QIROTorvThreadWorkBase.h"
#include "veltorv/outcome.h"
#include "xtorv2k/xtorv2k_export.h"

class HISTORY_STREAM;
class QIROTorvBRepImporter;
class Tv_DocumentTag;

class XTORV2K_EXPORT QIROTorvMTPostProcessWork : public QIROTorvThreadWorkBase {
public:
  struct WorkItem {
    // The item submitted before this one (the list is newest first).
    WorkItem* next = nullptr;
    // The stream the post-processing runs in: a new one, made at submission.
    HISTORY_STREAM* stream = nullptr;
    Tv_DocumentTag* documentTag = nullptr;
    // The importer that submitted the document, which finishes it at the join; held until the
    // item is released.
    QIROHandle<QIROTorvBRepImporter> importer;
    // Set by the worker once the post-processing has run, with its answer (0x1000001 when its
    // kernel block failed).
    int done = 0;
    VELIResult result = 0;
  };

  QIROTorvMTPostProcessWork();
  ~QIROTorvMTPostProcessWork() override;

  // The one work object of the process.
  static QIROTorvMTPostProcessWork& Instance();

  // Gives the item a history stream of its own, puts it at the front of the list and hands it to
  // the pool. The object takes the item over.
  void Submit(WorkItem* item);
  // The work function: the document tag's post-processing in one kernel block, in the item's
  // stream.
  void Process(void* item) override;
  // Waits for every item, merges their histories into the calling thread's default stream and
  // hands the items back (newest first); the caller deletes them with Release, which lets go
  // of their importers.
  QIRODynamicArray<WorkItem*> Join();
  static void Release(WorkItem* item);
  // Moves the records of the item's stream into the calling thread's default stream.
  static outcome MergeHistory(HISTORY_STREAM* stream);

private:
  WorkItem* head_ = nullptr;
};
