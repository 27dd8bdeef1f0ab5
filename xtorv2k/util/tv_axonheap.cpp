/*
 * Corrects loop orientation by walking a graph of face regions and groups of edge-connected loops.
 * repair collects the regions of faces with two or more loops, groups the loops with loopGroup,
 * and has build link each region to the groups that hold its loops. The walk goes from region to
 * group to further regions; at each group the worker first treats unvisited regions that disagree
 * with the one it came from, then reverses the group if needed. The visited flags are shared
 * state: a walk needs its root's flag clear, and destroy clears the flags again to free the nodes.
 */
#include "util/tv_axonheap.h"

#include <unordered_set>
#include <vector>

#include "qirobase/Gk_ErrMgr.h"
#include "qirobase/Gk_Exception.h"
#include "tplgy/tv_looptag.h"
#include "util/tv_classifyloops.h"
#include "util/tv_repairagents.h"
#include "veltorv/COEDGE.h"
#include "veltorv/FACE.h"
#include "veltorv/LOOP.h"

namespace {

using xtorv2k::detail::holds;
using xtorv2k::detail::removeFirst;

// Coedge rings and loop chains are walked at most this far, so that a broken one ends.
constexpr int kRingGuard = 100000;

Tv_FaceTag* tagOf(FACE* face) { return reinterpret_cast<Tv_FaceTag*>(face); }

template <class T>
bool removeFirstOf(QIRODynamicArray<T*>& list, T* item) {
  for (int i = 0; i < list.size(); ++i) {
    if (list[i] == item) return list.removeAt(i);
  }
  return false;
}

template <class T>
void appendOnce(QIRODynamicArray<T*>& list, T* item) {
  for (T* x : list) {
    if (x == item) return;
  }
  list.append(item);
}

std::vector<LOOP*> loopsOf(const FACE* face) {
  std::vector<LOOP*> loops;
  int guard = 0;
  for (LOOP* l = face != nullptr ? face->loop() : nullptr; l != nullptr && guard < kRingGuard; l = l->next(), ++guard) {
    loops.push_back(l);
  }
  return loops;
}

// The record of the loop in the region's tree; null (and "Unknown_Error" raised) when the tree
// does not hold it.
Tv_LoopRecord* recordOf(Tv_FaceRegion& region, const LOOP* loop) {
  Tv_ContainmentSetElement* element = region.findElement(loop);
  if (element == nullptr) {
    Gk_ErrMgr::raise(Gk_Exception("Unknown_Error"));
    return nullptr;
  }
  return element->first.loop == loop ? &element->first : &element->second;
}

// Every loop connected to the first through shared edges, in the order reached (loops of faces
// outside the input included); taken out of the remaining ones.
QIRODynamicArray<LOOP*> loopGroup(LOOP* first, std::unordered_set<const LOOP*>& taken) {
  QIRODynamicArray<LOOP*> group;
  std::unordered_set<const LOOP*> inGroup;
  std::vector<LOOP*> stack{first};
  while (!stack.empty()) {
    LOOP* loop = stack.back();
    stack.pop_back();
    // A loop can be pushed many times, once for each shared edge; the insert lets just its first
    // pop through, which also ends the search on cycles.
    if (loop == nullptr || !inGroup.insert(loop).second) continue;
    group.append(loop);
    taken.insert(loop);
    COEDGE* start = loop->start();
    int guard = 0;
    for (COEDGE* c = start; c != nullptr && guard < kRingGuard; ++guard) {
      int ringGuard = 0;
      for (COEDGE* p = c->partner(); p != nullptr && p != c && ringGuard < kRingGuard; p = p->partner(), ++ringGuard) {
        stack.push_back(p->loop());
      }
      c = c->next();
      if (c == start) break;
    }
  }
  return group;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Visitors of the heap.

bool Tv_AxonHeap::Tv_CollectAxonHeapEntities::visitDendrite(Tv_Dendrite*, Tv_LoopGroupAxon* group) {
  groups.append(group);
  return true;
}

bool Tv_AxonHeap::Tv_CollectAxonHeapEntities::visitAxon(Tv_RegionAxon* axon) {
  regions.append(axon);
  for (Tv_Dendrite* d : axon->dendrites) dendrites.append(d);
  return true;
}

// Nodes are freed after the walks are over, because walk still reads the dendrites and visited
// flags of nodes already handed to the visitor.
Tv_AxonHeap::Tv_DestroyHeap::~Tv_DestroyHeap() {
  for (Tv_LoopGroupAxon* g : groups) delete g;
  for (Tv_RegionAxon* r : regions) delete r;
  for (Tv_Dendrite* d : dendrites) delete d;
}

bool Tv_AxonHeap::Tv_RemoveConnectedAxonHeapEntities::visitDendrite(Tv_Dendrite*, Tv_LoopGroupAxon* group) {
  removeFirstOf(*groups_, group);
  return true;
}

bool Tv_AxonHeap::Tv_RemoveConnectedAxonHeapEntities::visitAxon(Tv_RegionAxon* axon) {
  removeFirstOf(*regions_, axon);
  return true;
}

// ---------------------------------------------------------------------------------------------
// The heap.

Tv_AxonHeap::~Tv_AxonHeap() { destroy(); }

// Goes depth first. With regions R0 and R1 both tied to group G, a walk from R0 visits R0, then G
// through R0's dendrite, then R1 through G's other dendrite, and from R1 skips G as visited. A
// false from the visitor ends the whole walk and leaves the flags set so far.
bool Tv_AxonHeap::walk(Tv_AxonHeapVisitor& visitor, Tv_RegionAxon* start) {
  if (start == nullptr || start->visited) return true;
  if (!visitor.visitAxon(start)) return false;
  // Set after visitAxon but before the dendrites are followed, so visitDendrite can tell the
  // regions already reached, its own source included, from those still ahead.
  start->visited = true;
  const QIRODynamicArray<Tv_Dendrite*> dendrites = start->dendrites;
  for (Tv_Dendrite* d : dendrites) {
    Tv_LoopGroupAxon* group = d->target;
    if (group == nullptr || group->visited) continue;
    if (!visitor.visitDendrite(d, group)) return false;
    group->visited = true;
    const QIRODynamicArray<Tv_Dendrite*> others = group->dendrites;
    for (Tv_Dendrite* d2 : others) {
      if (d2 == d || d2->source == nullptr || d2->source->visited) continue;
      if (!walk(visitor, d2->source)) return false;
    }
  }
  return true;
}

void Tv_AxonHeap::clearVisited(Tv_RegionAxon* start) {
  // Follows flagged nodes alone, the reverse of walk: it stops at nodes already cleared, and from
  // a root that is not flagged it clears nothing.
  if (start == nullptr || !start->visited) return;
  start->visited = false;
  for (Tv_Dendrite* d : start->dendrites) {
    Tv_LoopGroupAxon* group = d->target;
    if (group == nullptr || !group->visited) continue;
    group->visited = false;
    for (Tv_Dendrite* d2 : group->dendrites) {
      if (d2 != d && d2->source != nullptr && d2->source->visited) clearVisited(d2->source);
    }
  }
}

void Tv_AxonHeap::destroy() {
  Tv_DestroyHeap destroyer;
  for (Tv_RegionAxon* root : roots_) {
    // An earlier walk, such as the repair's, leaves the root flagged; without this call the next
    // walk would return at once and its nodes would not be collected.
    clearVisited(root);
    walk(destroyer, root);
  }
  roots_ = QIRODynamicArray<Tv_RegionAxon*>();
}

bool Tv_DendriteCreationWorker::visit(Tv_ContainmentSetElement* element, int) {
  if (element == nullptr) return false;
  createDendrite(element->first.loop);
  if (element->second.loop != nullptr) createDendrite(element->second.loop);
  return true;
}

void Tv_DendriteCreationWorker::createDendrite(LOOP* loop) {
  Tv_LoopGroupAxon* target = nullptr;
  for (Tv_LoopGroupAxon* g : groups_) {
    for (LOOP* l : g->loops) {
      if (l == loop) {
        target = g;
        break;
      }
    }
    if (target != nullptr) break;
  }
  // A loop that no group holds (its face left every list of the input) has nothing to agree
  // with; it gets no dendrite, so that every dendrite leads somewhere.
  if (target == nullptr) return;
  auto* d = new Tv_Dendrite;
  d->loop = loop;
  d->source = axon_;
  d->target = target;
  appendOnce(axon_->dendrites, d);
  appendOnce(target->dendrites, d);
}

void Tv_RepairLoopAxonHeap::createDendrites(Tv_RegionAxon* axon, const QIRODynamicArray<Tv_LoopGroupAxon*>& groups) {
  // Without a valid region no dendrite is made, so code that reaches a region through a dendrite
  // can dereference its handle.
  if (axon == nullptr || !axon->region.IsValid()) return;
  Tv_DendriteCreationWorker worker(axon, groups);
  axon->region->visit(worker);
}

bool Tv_RepairLoopAxonHeap::build(const QIRODynamicArray<QIRODynamicArray<LOOP*>>& loopGroups,
                                  const QIRODynamicArray<Tv_FaceRegionHandle>& regions) {
  QIRODynamicArray<Tv_LoopGroupAxon*> pendingGroups;
  for (int i = 0; i < loopGroups.size(); ++i) {
    auto* g = new Tv_LoopGroupAxon;
    g->index = static_cast<unsigned>(i);
    g->loops = loopGroups[i];
    pendingGroups.append(g);
  }
  QIRODynamicArray<Tv_RegionAxon*> pendingRegions;
  for (int j = 0; j < regions.size(); ++j) {
    auto* r = new Tv_RegionAxon;
    r->index = static_cast<unsigned>(j);
    r->region = regions[j];
    createDendrites(r, pendingGroups);
    pendingRegions.append(r);
  }
  while (!pendingRegions.isEmpty()) {
    Tv_RegionAxon* root = pendingRegions[0];
    roots_.append(root);
    Tv_RemoveConnectedAxonHeapEntities remover(&pendingGroups, &pendingRegions);
    // The walk takes the root and everything connected to it off the pending lists, so the loop
    // ends and each connected part gets one root.
    walk(remover, root);
    clearVisited(root);
  }
  // Groups still pending were reached from no region, for example a group made only of loops from
  // single-loop faces. No root leads to them, so destroy would not free them.
  for (Tv_LoopGroupAxon* g : pendingGroups) delete g;
  return true;
}

// ---------------------------------------------------------------------------------------------
// The repair.

void xtorv2k::detail::updateListsForRegion(Tv_FaceRepairInput& input, const Tv_FaceRegion& region) {
  Tv_FaceTag* face = tagOf(region.getFace());
  // Keeps the face on the list that fits the region's present state, so the call has to come after
  // the loop records have changed.
  if (region.hasProblem()) {
    if (!holds(input.getToRepair(), face)) input.getToRepair().append(face);
    removeFirst(input.getRepaired(), face);
  } else {
    if (!holds(input.getRepaired(), face)) input.getRepaired().append(face);
    removeFirst(input.getToRepair(), face);
  }
}

bool Tv_RepairLoopReversalsWorker::visitDendrite(Tv_Dendrite* dendrite, Tv_LoopGroupAxon* group) {
  Tv_LoopRecord* entry = recordOf(*dendrite->source->region, dendrite->loop);
  if (entry == nullptr) return true;
  const bool flag = entry->misoriented;
  const QIRODynamicArray<Tv_Dendrite*> dendrites = group->dendrites;
  for (Tv_Dendrite* d2 : dendrites) {
    Tv_FaceRegion& region = *d2->source->region;
    const Tv_LoopRecord* other = recordOf(region, d2->loop);
    // An unvisited region whose loop disagrees has its face treated first. With flag true and the
    // other record false, that face is handed to flip; with both true, or with a visited region,
    // nothing happens here. The dendrite the walk came through agrees with flag by itself and
    // drops out.
    if (other == nullptr || other->misoriented == flag || d2->source->visited) continue;
    Tv_RepairFaceSenseReversals flip(nullptr);
    flip.repairFace(tagOf(region.getFace()), *input_);
    xtorv2k::detail::updateListsForRegion(*input_, region);
  }
  if (flag) {
    // The loop the group was reached from is wrong, and with it every loop that shares its
    // edges: all of them are reversed.
    for (LOOP* loop : group->loops) {
      FACE* face = loop->face();
      const Tv_FaceRegionHandle region = input_->findRegion(tagOf(face));
      if (!region.IsValid()) continue;
      Tv_LoopRecord* record = recordOf(*region, loop);
      if (record == nullptr) continue;
      // The loop and its record change together, so both lookups above have to succeed before
      // either is touched.
      reinterpret_cast<Tv_LoopTag*>(loop)->reverse();
      toggleLoopRecord(*record);
      xtorv2k::detail::updateListsForRegion(*input_, *region);
    }
  }
  return true;
}

bool Tv_RepairLoopReversals::repair(Tv_FaceRepairInput& input) {
  const QIRODynamicArray<Tv_FaceTag*> faces = input.getFaces();
  QIRODynamicArray<Tv_FaceRegionHandle> regions;
  std::vector<LOOP*> remaining;
  for (Tv_FaceTag* tag : faces) {
    const FACE* face = reinterpret_cast<const FACE*>(tag);
    const std::vector<LOOP*> loops = loopsOf(face);
    if (loops.size() >= 2) {
      const Tv_FaceRegionHandle region = input.findRegion(tag);
      if (region.IsValid()) regions.append(region);
    }
    remaining.insert(remaining.end(), loops.begin(), loops.end());
  }
  QIRODynamicArray<QIRODynamicArray<LOOP*>> groups;
  std::unordered_set<const LOOP*> taken;
  for (LOOP* loop : remaining) {
    if (taken.count(loop) == 0) groups.append(loopGroup(loop, taken));
  }

  // The start: the region in order with the most elements, the first on a tie; the first of all
  // when every region has a problem.
  int start = regions.isEmpty() ? -1 : 0;
  int best = -1;
  for (int i = 0; i < regions.size(); ++i) {
    // With 3, 5 and 5 elements, where the first region has a problem, the second is taken: 5 beats
    // -1, and the later 5 does not beat 5. It then moves to the front, since build takes its first
    // root from there.
    if (!regions[i]->hasProblem() && regions[i]->getElementCount() > best) {
      best = regions[i]->getElementCount();
      start = i;
    }
  }
  if (start > 0) {
    const Tv_FaceRegionHandle first = regions[start];
    regions.removeAt(start);
    regions.insertAt(0, first);
  }

  {
    Tv_RepairLoopAxonHeap heap;
    heap.build(groups, regions);
    Tv_RepairLoopReversalsWorker worker(&input);
    for (Tv_RegionAxon* root : heap.getRoots()) heap.walk(worker, root);
  }
  // The next repair runs after the heap is gone, and only when faces are still listed for repair.
  if (!input.getToRepair().isEmpty() && getNext() != nullptr) return getNext()->repair(input);
  return true;
}
