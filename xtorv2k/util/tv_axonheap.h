#pragma once
// The axon heap of the loop-reversal agent: a graph whose nodes are the face regions of a repair
// input (region axons) and the groups of loops connected through shared edges (loop-group
// axons), linked by one dendrite per loop of a region's tree. A walk from the most trustworthy
// region reaches each loop group once from a region already settled, turns round the faces of
// the group that disagree with the loop it came from, and reverses the whole group when that
// loop is itself misoriented. The heap owns its axons and dendrites; it lives for one repair.
#include "qirobase/QIRODynamicArray.h"
#include "util/tv_facerepairinput.h"
#include "util/tv_faceregion.h"
#include "xtorv2k/xtorv2k_export.h"

class LOOP;
struct Tv_Dendrite;

struct XTORV2K_EXPORT Tv_Axon {
  QIRODynamicArray<Tv_Dendrite*> dendrites;  // in the order added, none twice
  unsigned index = 0;                        // position in the array it was made from
  bool visited = false;
};

struct XTORV2K_EXPORT Tv_RegionAxon : Tv_Axon {
  Tv_FaceRegionHandle region;
};

struct XTORV2K_EXPORT Tv_LoopGroupAxon : Tv_Axon {
  QIRODynamicArray<LOOP*> loops;
};

struct XTORV2K_EXPORT Tv_Dendrite {
  Tv_LoopGroupAxon* target = nullptr;  // the group holding the loop
  Tv_RegionAxon* source = nullptr;     // the region whose tree holds the loop
  LOOP* loop = nullptr;
};

class XTORV2K_EXPORT Tv_AxonHeap {
public:
  class XTORV2K_EXPORT Tv_AxonHeapVisitor {
  public:
    virtual ~Tv_AxonHeapVisitor() = default;
    virtual bool visitDendrite(Tv_Dendrite* dendrite, Tv_LoopGroupAxon* group) = 0;
    virtual bool visitAxon(Tv_RegionAxon* axon) = 0;
  };

  // Collects what a walk reaches.
  class XTORV2K_EXPORT Tv_CollectAxonHeapEntities : public Tv_AxonHeapVisitor {
  public:
    bool visitDendrite(Tv_Dendrite* dendrite, Tv_LoopGroupAxon* group) override;
    bool visitAxon(Tv_RegionAxon* axon) override;
    QIRODynamicArray<Tv_LoopGroupAxon*> groups;
    QIRODynamicArray<Tv_RegionAxon*> regions;
    QIRODynamicArray<Tv_Dendrite*> dendrites;
  };

  // Deletes, when it goes, everything it collected.
  class XTORV2K_EXPORT Tv_DestroyHeap : public Tv_CollectAxonHeapEntities {
  public:
    ~Tv_DestroyHeap() override;
  };

  // Takes what a walk reaches out of two pending arrays.
  class XTORV2K_EXPORT Tv_RemoveConnectedAxonHeapEntities : public Tv_AxonHeapVisitor {
  public:
    Tv_RemoveConnectedAxonHeapEntities(QIRODynamicArray<Tv_LoopGroupAxon*>* groups,
                                       QIRODynamicArray<Tv_RegionAxon*>* regions)
        : groups_(groups), regions_(regions) {}
    bool visitDendrite(Tv_Dendrite* dendrite, Tv_LoopGroupAxon* group) override;
    bool visitAxon(Tv_RegionAxon* axon) override;

  private:
    QIRODynamicArray<Tv_LoopGroupAxon*>* groups_;
    QIRODynamicArray<Tv_RegionAxon*>* regions_;
  };

  Tv_AxonHeap() = default;
  Tv_AxonHeap(const Tv_AxonHeap&) = delete;
  Tv_AxonHeap& operator=(const Tv_AxonHeap&) = delete;
  virtual ~Tv_AxonHeap();

  // Links the region axon to the loop groups that hold its loops.
  virtual void createDendrites(Tv_RegionAxon* axon, const QIRODynamicArray<Tv_LoopGroupAxon*>& groups) = 0;

  // Visits the start axon, then each of its groups not yet visited and, from each, the regions
  // not yet visited; false as soon as a visit answers false. A null or visited start gives true.
  bool walk(Tv_AxonHeapVisitor& visitor, Tv_RegionAxon* start);
  // Clears the flags that a walk from start set.
  void clearVisited(Tv_RegionAxon* start);
  // Deletes every axon and dendrite reachable from the roots; the roots become empty.
  void destroy();

  // One region axon per connected part of the graph.
  const QIRODynamicArray<Tv_RegionAxon*>& getRoots() const { return roots_; }

protected:
  QIRODynamicArray<Tv_RegionAxon*> roots_;
};

class XTORV2K_EXPORT Tv_RepairLoopAxonHeap : public Tv_AxonHeap {
public:
  ~Tv_RepairLoopAxonHeap() override = default;
  void createDendrites(Tv_RegionAxon* axon, const QIRODynamicArray<Tv_LoopGroupAxon*>& groups) override;
  // The graph of the loop groups and regions; the first region's part is the first root.
  bool build(const QIRODynamicArray<QIRODynamicArray<LOOP*>>& loopGroups,
             const QIRODynamicArray<Tv_FaceRegionHandle>& regions);
};

// Makes a dendrite for each loop of the elements of a region it visits.
class XTORV2K_EXPORT Tv_DendriteCreationWorker : public Tv_ContainmentClassifier::Tv_ContainmentSetElementVisitor {
public:
  Tv_DendriteCreationWorker(Tv_RegionAxon* axon, const QIRODynamicArray<Tv_LoopGroupAxon*>& groups)
      : axon_(axon), groups_(groups) {}
  bool visit(Tv_ContainmentSetElement* element, int depth) override;

private:
  void createDendrite(LOOP* loop);
  Tv_RegionAxon* axon_;
  QIRODynamicArray<Tv_LoopGroupAxon*> groups_;
};

// The repairing visitor: makes the faces of a loop group agree with the loop it was reached
// from, and reverses the group when that loop is misoriented.
class XTORV2K_EXPORT Tv_RepairLoopReversalsWorker : public Tv_AxonHeap::Tv_AxonHeapVisitor {
public:
  explicit Tv_RepairLoopReversalsWorker(Tv_FaceRepairInput* input) : input_(input) {}
  bool visitDendrite(Tv_Dendrite* dendrite, Tv_LoopGroupAxon* group) override;
  bool visitAxon(Tv_RegionAxon* axon) override { return axon != nullptr; }

private:
  Tv_FaceRepairInput* input_;
};

// The second agent of the chain: loops and face senses made to agree across faces that share
// edges, through the axon heap.
class XTORV2K_EXPORT Tv_RepairLoopReversals : public Tv_LoopRepairAgent {
public:
  using Tv_LoopRepairAgent::Tv_LoopRepairAgent;
  bool repair(Tv_FaceRepairInput& input) override;
};

namespace xtorv2k::detail {
// The face of the region goes to the to-repair list when its region reports a problem, to the
// repaired list otherwise, out of the other list; the unclassified list stays.
XTORV2K_EXPORT void updateListsForRegion(Tv_FaceRepairInput& input, const Tv_FaceRegion& region);
}  // namespace xtorv2k::detail
