#pragma once
// Tv_FaceRepairInput: the faces of one body on their way through loop repair, sorted into those in
// order, those to repair and those whose loops could not be classified, with the face region of
// each face. Tv_LoopRepairAgent: one link of the repair chain that works on such a record. Both are
// used on one thread; the caller owns the record, the driver owns the agents.
//
// Loop repair reports a face without region, or a loop missing from the tree that must hold it,
// by raising the framework error "Unknown_Error" (Gk_ErrMgr::raise, which returns); the code that
// raised it then leaves that face, or that loop, alone and goes on.
#include "qirobase/QIRODynamicArray.h"
#include "qirobase/QIROHashMap.h"
#include "util/tv_faceregion.h"
#include "xtorv2k/xtorv2k_export.h"

class Tv_FaceTag;

class XTORV2K_EXPORT Tv_FaceRepairInput {
public:
  using RegionMap = QIROHashMap<Tv_FaceTag*, Tv_FaceRegionHandle>;

  Tv_FaceRepairInput() = default;

  // The repaired list, then the to-repair list, then the unclassified list.
  QIRODynamicArray<Tv_FaceTag*> getFaces() const;
  // The face's region; a face without one raises "Unknown_Error" and gives an empty handle.
  Tv_FaceRegionHandle regionOf(Tv_FaceTag* face) const;
  // The face's region, or an empty handle.
  Tv_FaceRegionHandle findRegion(Tv_FaceTag* face) const;
  // Adds the face's region unless the face has one (which it keeps); whether it was added.
  bool addRegion(Tv_FaceTag* face, const Tv_FaceRegionHandle& region);

  QIRODynamicArray<Tv_FaceTag*>& getRepaired() { return repaired_; }
  QIRODynamicArray<Tv_FaceTag*>& getToRepair() { return toRepair_; }
  QIRODynamicArray<Tv_FaceTag*>& getUnclassified() { return unclassified_; }
  const RegionMap& getRegionMap() const { return regions_; }

private:
  QIRODynamicArray<Tv_FaceTag*> repaired_;
  QIRODynamicArray<Tv_FaceTag*> toRepair_;
  QIRODynamicArray<Tv_FaceTag*> unclassified_;
  RegionMap regions_;
};

class XTORV2K_EXPORT Tv_LoopRepairAgent {
public:
  explicit Tv_LoopRepairAgent(Tv_LoopRepairAgent* next = nullptr) : next_(next) {}
  Tv_LoopRepairAgent(const Tv_LoopRepairAgent&) = delete;
  Tv_LoopRepairAgent& operator=(const Tv_LoopRepairAgent&) = delete;
  // The next agent is not deleted with this one.
  virtual ~Tv_LoopRepairAgent() = default;

  // Whether this agent repairs the face; the base repairs nothing.
  virtual bool needsRepair(Tv_FaceTag* face, Tv_FaceRepairInput& input);
  // Repairs the face; the faces that result, the face itself first (empty in the base).
  virtual QIRODynamicArray<Tv_FaceTag*> repairFace(Tv_FaceTag* face, Tv_FaceRepairInput& input);
  // One step of the chain: repairs the faces of the to-repair list this agent is made for, moves
  // every resulting face whose region has no problem left to the repaired list (a face the repair
  // made that still has one joins the to-repair list), and hands the input on while faces are
  // left to repair. The result of the last agent that ran.
  virtual bool repair(Tv_FaceRepairInput& input);

  Tv_LoopRepairAgent* getNext() const { return next_; }
  void setNext(Tv_LoopRepairAgent* next) { next_ = next; }

private:
  Tv_LoopRepairAgent* next_;
};

namespace xtorv2k::detail {
// The first occurrence of face in list taken out; whether there was one.
bool removeFirst(QIRODynamicArray<Tv_FaceTag*>& list, Tv_FaceTag* face);
bool holds(const QIRODynamicArray<Tv_FaceTag*>& list, Tv_FaceTag* face);
}  // namespace xtorv2k::detail
