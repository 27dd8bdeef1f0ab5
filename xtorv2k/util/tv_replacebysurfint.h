#pragma once
// Tv_ReplaceBySurfInt: edges given a surface-intersection curve on a face's surface for the time
// of a loop-containment test, so that the test's intersections are worked out on that surface.
// A worker replaces the curve of one edge when it is made and puts the edge's own curve and range
// back when it goes. Workers are reference counted; the face regions keep one per edge in their
// worker map. Not thread safe: the edge is changed while a replacement is in place.
#include "qirobase/QIROHashMap.h"
#include "qirobase/QIROReferenceCount.h"
#include "qirobase/QIROReferenceHandle.h"
#include "veltorv/VELinterval.h"
#include "xtorv2k/xtorv2k_export.h"

class CURVE;
class EDGE;
class surface;

class XTORV2K_EXPORT Tv_ReplaceBySurfInt {
public:
  class XTORV2K_EXPORT Tv_ReplaceBySurfIntWorker : public QIROReferenceCount {
  public:
    // Replaces the edge's curve by an intersection curve on sf: a B-spline of the curve within
    // VELresabs with a parameter curve fitted on sf. Nothing for a null edge, an edge without
    // curve, an edge on an intersection curve of a kind other than the exact one, or a curve that
    // cannot be approximated or fitted.
    Tv_ReplaceBySurfIntWorker(EDGE* edge, const surface& sf);
    // Puts the edge's own curve and parameter range back.
    ~Tv_ReplaceBySurfIntWorker() override;
    Tv_ReplaceBySurfIntWorker(const Tv_ReplaceBySurfIntWorker&) = delete;
    Tv_ReplaceBySurfIntWorker& operator=(const Tv_ReplaceBySurfIntWorker&) = delete;

    EDGE* getEdge() const { return edge_; }
    // Whether the edge carries the replacement now.
    bool isReplacing() const { return oldCurve_ != nullptr; }

  private:
    EDGE* edge_ = nullptr;
    CURVE* oldCurve_ = nullptr;
    VELinterval oldRange_;
    bool oldRangeStored_ = false;
  };

  class XTORV2K_EXPORT Tv_ReplaceBySurfIntWorkerHandle : public QIROReferenceHandle {
  public:
    explicit Tv_ReplaceBySurfIntWorkerHandle(Tv_ReplaceBySurfIntWorker* worker = nullptr)
        : QIROReferenceHandle(worker) {}
    Tv_ReplaceBySurfIntWorker* operator->() const { return get(); }
    operator Tv_ReplaceBySurfIntWorker*() const { return get(); }  // NOLINT: a handle by design

  private:
    Tv_ReplaceBySurfIntWorker* get() const { return static_cast<Tv_ReplaceBySurfIntWorker*>(GetObject()); }
  };

  // The workers of one face region, one per edge (17 slots, load factor 0.75, pointer hash).
  using WorkerMap = QIROHashMap<EDGE*, Tv_ReplaceBySurfIntWorkerHandle>;

  // Makes sure that the map holds a worker for the edge (on sf); nothing for a null edge or an
  // edge that has one already.
  static void workerForEdge(EDGE* edge, const surface& sf, WorkerMap& map);
  // Releases every worker of the map (each last release puts its edge back); the map returns to
  // 17 empty slots.
  static void emptyWorkerMap(WorkerMap& map);
};
