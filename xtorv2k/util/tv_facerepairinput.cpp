/*
 * Keeps the face lists and the region map of a loop repair and runs the chain of agents over them.
 * Each agent picks its candidates from the to-repair list, repairs them one by one and sorts the
 * resulting faces by whether their region still has a problem. The agents share one record, so
 * what one leaves to repair is the next one's input.
 */
#include "util/tv_facerepairinput.h"

#include "qirobase/Gk_ErrMgr.h"
#include "qirobase/Gk_Exception.h"

bool xtorv2k::detail::removeFirst(QIRODynamicArray<Tv_FaceTag*>& list, Tv_FaceTag* face) {
  for (int i = 0; i < list.size(); ++i) {
    if (list[i] == face) return list.removeAt(i);
  }
  return false;
}

bool xtorv2k::detail::holds(const QIRODynamicArray<Tv_FaceTag*>& list, Tv_FaceTag* face) {
  for (Tv_FaceTag* f : list) {
    if (f == face) return true;
  }
  return false;
}

QIRODynamicArray<Tv_FaceTag*> Tv_FaceRepairInput::getFaces() const {
  QIRODynamicArray<Tv_FaceTag*> faces;
  for (const QIRODynamicArray<Tv_FaceTag*>* list : {&repaired_, &toRepair_, &unclassified_}) {
    for (Tv_FaceTag* f : *list) faces.append(f);
  }
  return faces;
}

Tv_FaceRegionHandle Tv_FaceRepairInput::regionOf(Tv_FaceTag* face) const {
  Tv_FaceRegionHandle region;
  if (!regions_.find(face, region)) Gk_ErrMgr::raise(Gk_Exception("Unknown_Error"));
  return region;
}

Tv_FaceRegionHandle Tv_FaceRepairInput::findRegion(Tv_FaceTag* face) const {
  Tv_FaceRegionHandle region;
  regions_.find(face, region);
  return region;
}

bool Tv_FaceRepairInput::addRegion(Tv_FaceTag* face, const Tv_FaceRegionHandle& region) {
  return regions_.insertIfAbsent(face, region);
}

bool Tv_LoopRepairAgent::needsRepair(Tv_FaceTag*, Tv_FaceRepairInput&) { return false; }

QIRODynamicArray<Tv_FaceTag*> Tv_LoopRepairAgent::repairFace(Tv_FaceTag*, Tv_FaceRepairInput&) { return {}; }

bool Tv_LoopRepairAgent::repair(Tv_FaceRepairInput& input) {
  // Candidates are collected first because the loop below removes from and appends to the
  // to-repair list, which must not change while it is walked.
  QIRODynamicArray<Tv_FaceTag*> candidates;
  for (Tv_FaceTag* face : input.getToRepair()) {
    if (needsRepair(face, input)) candidates.append(face);
  }
  for (Tv_FaceTag* candidate : candidates) {
    for (Tv_FaceTag* f : repairFace(candidate, input)) {
      const Tv_FaceRegionHandle region = input.regionOf(f);
      if (!region.IsValid()) continue;
      if (region->hasProblem()) {
        // A face this repair made that still has a problem waits for the agents after this one,
        // which look only at the to-repair list; left in no list it would stay broken.
        const bool listed = xtorv2k::detail::holds(input.getToRepair(), f) ||
                            xtorv2k::detail::holds(input.getRepaired(), f) ||
                            xtorv2k::detail::holds(input.getUnclassified(), f);
        if (!listed) input.getToRepair().append(f);
        continue;
      }
      // A face the repair made may be in no list yet; then nothing is removed and it only joins
      // the repaired ones.
      xtorv2k::detail::removeFirst(input.getToRepair(), f);
      input.getRepaired().append(f);
    }
  }
  // The last agent returns true even when faces are left to repair, so the list itself shows
  // whether all were repaired.
  if (!input.getToRepair().isEmpty() && next_ != nullptr) return next_->repair(input);
  return true;
}
