// Loop classification in a face region: loop types, the marking visitors, and the compare and
// classify of the periphery/hole and separation regions.
#include "util/tv_classifyloops.h"

#include <algorithm>
#include <vector>

#include "qirobase/Gk_ErrMgr.h"
#include "qirobase/Gk_Exception.h"
#include "util/tv_faceregion.h"
#include "util/tv_loopcontainment.h"
#include "veltorv/FACE.h"
#include "veltorv/LOOP.h"
#include "veltorv/api_loop.h"

namespace {

// A face's loop chain is walked at most this far, so that a chain running in a circle ends.
constexpr int kChainGuard = 100000;

// A null face gives an empty list, so classify then has nothing to insert.
std::vector<LOOP*> faceLoops(const FACE* face) {
  std::vector<LOOP*> loops;
  int guard = 0;
  for (LOOP* l = face != nullptr ? face->loop() : nullptr; l != nullptr && guard < kChainGuard; l = l->next()) {
    loops.push_back(l);
    ++guard;
  }
  return loops;
}

Tv_LoopRecord recordOf(LOOP* loop) {
  Tv_LoopRecord r;
  r.loop = loop;
  return r;
}

// The relation code of the tree from the two-way containment test of the existing element's
// loop (A) against the new element's loop (B).
int periphOrHoleCompare(const Tv_ContainmentSetElement& added, const Tv_ContainmentSetElement& existing,
                        Tv_ReplaceBySurfInt::WorkerMap& workers) {
  // The argument order matters, because the codes below are mapped for the existing loop as A.
  // Answers 0, 1 and 2 become 2, 0 and 1; any other answer becomes 3.
  Tv_PeripheryOrHoleLoopContainment test(existing.first.loop, added.first.loop);
  switch (test.classify(workers)) {
    case 0:
      return 2;
    case 1:
      return 0;
    case 2:
      return 1;
    default:
      return 3;
  }
}

}  // namespace

bool cachedLoopType(Tv_LoopRecord& record) {
  if (record.typeKnown) return true;
  // Set before the kernel is asked, so a failed query is not repeated: the first call returns
  // false, later ones return true with type 0.
  record.typeKnown = true;
  if (record.loop == nullptr) return true;
  int type = 0;
  if (!api_loop_type(record.loop, type).ok()) {
    record.loopType = 0;
    return false;
  }
  record.loopType = type;
  return true;
}

// Calling it twice restores the record: type 1, not misoriented, becomes type 2, misoriented, and
// then goes back. Types other than 1 and 2 keep their value and only the flag flips.
void toggleLoopRecord(Tv_LoopRecord& record) {
  record.misoriented = !record.misoriented;
  if (record.loopType == 1) {
    record.loopType = 2;
  } else if (record.loopType == 2) {
    record.loopType = 1;
  }
}

bool Tv_UpdatePeripheryOrHoleBndryType::visit(Tv_ContainmentSetElement* element, int depth) {
  ++visitedCount_;
  cachedLoopType(element->first);
  // Nesting alternates the expected type: type 2 is wrong at even depth and type 1 at odd depth. A
  // type 2 loop at depth 0 is marked, at depth 1 it is not. Other types are never marked, and a
  // flag already set is not cleared here.
  const bool even = depth % 2 == 0;
  if ((even && element->first.loopType == 2) || (!even && element->first.loopType == 1)) {
    element->first.misoriented = true;
  }
  return true;
}

bool Tv_UpdateSeparationBndryType::visit(Tv_ContainmentSetElement* element, int depth) {
  // An element with two loops counts once and is never marked; the expected count in the
  // separation classify relies on this.
  if (element->second.loop != nullptr) {
    ++visitedCount_;
    return true;
  }
  return Tv_UpdatePeripheryOrHoleBndryType::visit(element, depth);
}

int Tv_PeripheryOrHoleBndryFaceRegion::compare(const Tv_ContainmentSetElement& added,
                                               const Tv_ContainmentSetElement& existing) {
  return periphOrHoleCompare(added, existing, getWorkerMap());
}

int Tv_SeparationBndryFaceRegion::compare(const Tv_ContainmentSetElement& added,
                                          const Tv_ContainmentSetElement& existing) {
  // A paired element gets code 3 against anything, so the containment test only sees elements with
  // a single loop.
  if (added.second.loop != nullptr || existing.second.loop != nullptr) return 3;
  return periphOrHoleCompare(added, existing, getWorkerMap());
}

bool Tv_PeripheryOrHoleBndryFaceRegion::classify() {
  // The workers are shared by the comparisons of one tree, so the map is emptied before the loops
  // go in and again once they are all in.
  Tv_ReplaceBySurfInt::emptyWorkerMap(getWorkerMap());
  for (LOOP* loop : faceLoops(getFace())) {
    Tv_LoopRecord first = recordOf(loop);
    cachedLoopType(first);
    insert(first, Tv_LoopRecord());
  }
  Tv_ReplaceBySurfInt::emptyWorkerMap(getWorkerMap());
  Tv_UpdatePeripheryOrHoleBndryType marker;
  visit(marker);
  if (marker.getVisitedCount() != getElementCount()) {
    // Reported, and the face then counts as not classified, so that no repair works on a tree
    // that lost elements.
    Gk_ErrMgr::raise(Gk_Exception("Unknown_Error"));
    return false;
  }
  // A face without loops has no elements and counts as not classified.
  return getElementCount() > 0 && getUnclassified() == nullptr;
}

bool Tv_SeparationBndryFaceRegion::classify() {
  std::vector<Tv_LoopRecord> records;
  for (LOOP* loop : faceLoops(getFace())) records.push_back(recordOf(loop));
  std::vector<size_t> separations;
  for (size_t i = 0; i < records.size(); ++i) {
    cachedLoopType(records[i]);
    if (records[i].loopType >= 3 && records[i].loopType <= 6) separations.push_back(i);
  }
  // One element holds at most two loops, so a third separation loop ends the work before anything
  // is inserted.
  if (separations.size() > 2) return false;
  // The separation loops go in first, as one element; a single one gets an empty second record and
  // is then compared and visited like an ordinary loop.
  if (!separations.empty()) {
    Tv_LoopRecord first = records[separations[0]];
    const Tv_LoopRecord second = separations.size() > 1 ? records[separations[1]] : Tv_LoopRecord();
    cachedLoopType(first);
    insert(first, second);
  }
  Tv_ReplaceBySurfInt::emptyWorkerMap(getWorkerMap());
  for (size_t i = 0; i < records.size(); ++i) {
    // Compares positions in records, so the separation loops already inserted are not added twice.
    if (std::find(separations.begin(), separations.end(), i) != separations.end()) continue;
    cachedLoopType(records[i]);
    insert(records[i], Tv_LoopRecord());
  }
  Tv_ReplaceBySurfInt::emptyWorkerMap(getWorkerMap());
  Tv_UpdateSeparationBndryType marker;
  visit(marker);
  // A pair shares one element, and integer division takes off one only for a full pair: five loops
  // with two separations give 5 - 1 = 4, with one separation 5 - 0 = 5.
  const int expected = static_cast<int>(records.size()) - static_cast<int>(separations.size()) / 2;
  if (marker.getVisitedCount() != expected) return false;
  return getElementCount() > 0 && getUnclassified() == nullptr;
}
