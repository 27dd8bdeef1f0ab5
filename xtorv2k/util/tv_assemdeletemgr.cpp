#include "util/tv_assemdeletemgr.h"

#include <vector>

#include "util/tv_assembly.h"
#include "util/tv_formation.h"
#include "util/tv_part.h"
#include "veltorv/BODY.h"
#include "veltorv/EE_LIST.h"
#include "veltorv/TRANSFORM.h"
#include "veltorv/api_entity.h"
#include "veltorv/entity_registry.h"

namespace {

// A list the walk may read: alive and an entity list. A list shared by two assemblies is lost
// by the first walk that finishes it; the other then finds it gone.
EE_LIST* readableList(const EE_LIST* list) {
  ENTITY* e = live_entity(list);
  return is_EE_LIST(e) ? static_cast<EE_LIST*>(e) : nullptr;
}

void loseList(const EE_LIST* list) {
  if (EE_LIST* live = readableList(list)) live->lose();
}

template <class T>
void forEachRecorded(QIROHashList<T*>& set, void (*release)(T*)) {
  T* e = nullptr;
  set.setCursor(0);
  while (set.nextEntry(e)) release(e);
}

void deleteThroughKernel(ENTITY* e) {
  if (live_entity(e) != nullptr) api_del_entity(e);
}

// The tree's own entities ignore lose(); the kernel's entity release loses their attributes with
// them and frees them (inside an API block, when the block ends, so that a failed block revives
// them).
void releaseTreeEntity(ENTITY* e) {
  if (live_entity(e) != nullptr) e->ENTITY::lose();
}

}  // namespace

Tv_AssemDeleteMgr::Tv_AssemDeleteMgr(TV_ASSEMBLY* root) : root_(root) {}

Tv_AssemDeleteMgr::~Tv_AssemDeleteMgr() {
  forEachRecorded<BODY>(bodies_, [](BODY* b) { deleteThroughKernel(b); });
  forEachRecorded<TV_PART>(parts_, [](TV_PART* p) { releaseTreeEntity(p); });
  forEachRecorded<TV_FORMATION>(formations_, [](TV_FORMATION* f) { releaseTreeEntity(f); });
  forEachRecorded<TV_ASSEMBLY>(assemblies_, [](TV_ASSEMBLY* a) { releaseTreeEntity(a); });
  forEachRecorded<TRANSFORM>(transforms_, [](TRANSFORM* t) { deleteThroughKernel(t); });
  root_ = nullptr;
  bodies_.clear();
  formations_.clear();
  parts_.clear();
  assemblies_.clear();
  transforms_.clear();
}

bool Tv_AssemDeleteMgr::loseAssem() {
  if (root_ == nullptr) return false;
  traverseAssembly(root_);
  return true;
}

void Tv_AssemDeleteMgr::collectElems() {
  if (root_ != nullptr) traverseAssembly(root_);
}

void Tv_AssemDeleteMgr::recordTransform(TRANSFORM* transform) {
  if (is_TRANSFORM(live_entity(transform))) transforms_.insert(transform);
}

bool Tv_AssemDeleteMgr::enterAssembly(TV_ASSEMBLY* assembly) {
  if (!is_TV_ASSEMBLY(live_entity(assembly)) || assemblies_.contains(assembly)) return false;
  assemblies_.insert(assembly);
  recordTransform(assembly->getTransform());
  const EE_LIST* partList = assembly->getPartList();
  if (EE_LIST* parts = readableList(partList)) {
    for (int i = 0; i < parts->count(); ++i) {
      ENTITY* entry = live_entity(parts->entity(i));
      if (!is_TV_PART(entry)) continue;
      TV_PART* part = static_cast<TV_PART*>(entry);
      if (!parts_.insert(part)) continue;
      BODY* body = part->getSolid();
      if (is_BODY(live_entity(body))) bodies_.insert(body);
      recordTransform(part->getTransform());
    }
    parts->lose();
  }
  return true;
}

// Depth first: each sub-assembly is walked when its formation is met, before the next formation,
// and an assembly's formation list is lost once all its formations are walked. The pending
// formation lists are kept on an explicit stack.
void Tv_AssemDeleteMgr::traverseAssembly(TV_ASSEMBLY* assembly) {
  struct Pending {
    const EE_LIST* formations;
    int next;
  };
  std::vector<Pending> pending;
  if (enterAssembly(assembly)) pending.push_back({assembly->getFormationList(), 0});
  while (!pending.empty()) {
    const EE_LIST* listRef = pending.back().formations;
    EE_LIST* list = readableList(listRef);
    const int index = pending.back().next;
    if (list == nullptr || index >= list->count()) {
      loseList(listRef);
      pending.pop_back();
      continue;
    }
    ++pending.back().next;
    ENTITY* entry = live_entity(list->entity(index));
    if (!is_TV_FORMATION(entry)) continue;
    TV_FORMATION* formation = static_cast<TV_FORMATION*>(entry);
    if (!formations_.insert(formation)) continue;
    recordTransform(formation->getTransform());
    TV_ASSEMBLY* sub = formation->getAssembly();
    if (enterAssembly(sub)) pending.push_back({sub->getFormationList(), 0});
  }
}
