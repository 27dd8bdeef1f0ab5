#include "tplgy/tv_assemblytag.h"

#include <algorithm>
#include <unordered_set>
#include <utility>
#include <vector>

#include "tplgy/tv_tagwalk.h"
#include "util/tv_assembly.h"
#include "util/tv_formation.h"
#include "util/tv_morph.h"
#include "util/tv_part.h"
#include "veltorv/EE_LIST.h"
#include "veltorv/ENTITY_LIST.h"
#include "veltorv/TRANSFORM.h"
#include "veltorv/entity_registry.h"

using xtorv2k::detail::asEntity;
using xtorv2k::detail::asTag;

namespace {

int entryCount(const EE_LIST* list) { return list != nullptr ? list->entity_list().iteration_count() : 0; }

// The list's entry at index when it is a live entity of the kind; null otherwise.
ENTITY* entryOfKind(const EE_LIST* list, int index, int (*isKind)(const ENTITY*)) {
  if (list == nullptr || index < 0 || index >= entryCount(list)) return nullptr;
  ENTITY* entry = live_entity(list->entity_list()[index]);
  return entry != nullptr && isKind(entry) ? entry : nullptr;
}

// The placed sub-assembly of a sub-reference, when it is a live assembly.
TV_ASSEMBLY* definitionOf(const TV_ASSEMBLY* assembly, int index) {
  auto* formation = static_cast<TV_FORMATION*>(entryOfKind(assembly->getFormationList(), index, is_TV_FORMATION));
  if (formation == nullptr) return nullptr;
  ENTITY* definition = live_entity(formation->getAssembly());
  return definition != nullptr && is_TV_ASSEMBLY(definition) ? static_cast<TV_ASSEMBLY*>(definition) : nullptr;
}

template <class T>
bool holds(const QIRODynamicArray<T>& array, const T& item) {
  return std::find(array.begin(), array.end(), item) != array.end();
}

}  // namespace

TV_ASSEMBLY* Tv_AssemblyTag::getDef() const { return asEntity<TV_ASSEMBLY>(this); }

int Tv_AssemblyTag::getNumberOfPlacements() const { return entryCount(getDef()->getPartList()); }

Tv_PartTag* Tv_AssemblyTag::getPlacement(int index) const {
  return asTag<Tv_PartTag>(entryOfKind(getDef()->getPartList(), index, is_TV_PART));
}

int Tv_AssemblyTag::getNumberOfSubReferences() const { return entryCount(getDef()->getFormationList()); }

Tv_FormationTag* Tv_AssemblyTag::getSubReference(int index) const {
  return asTag<Tv_FormationTag>(entryOfKind(getDef()->getFormationList(), index, is_TV_FORMATION));
}

QIROMorph3D Tv_AssemblyTag::getMorph() const {
  const TRANSFORM* transform = getDef()->getTransform();
  return Tv_Morph(transform != nullptr ? transform->transform() : VELtransf());
}

void Tv_AssemblyTag::fetchReferredCmpnts(QIRODynamicArray<Tv_AssemblyTag*>& assemblies) const {
  if (xtorv2k::detail::isNullTag(this)) return;
  // Depth first, pre-order: an assembly is appended when met and walked before the next
  // sub-reference of its parent. One that is held already is neither appended nor walked again,
  // which also ends a cycle.
  std::vector<std::pair<const TV_ASSEMBLY*, int>> stack{{getDef(), 0}};
  while (!stack.empty()) {
    auto& [assembly, next] = stack.back();
    if (next >= entryCount(assembly->getFormationList())) {
      stack.pop_back();
      continue;
    }
    TV_ASSEMBLY* definition = definitionOf(assembly, next++);
    Tv_AssemblyTag* found = asTag<Tv_AssemblyTag>(definition);
    if (definition == nullptr || holds(assemblies, found)) continue;
    assemblies.append(found);
    stack.emplace_back(definition, 0);
  }
}

void Tv_AssemblyTag::fetchReferredBodies(QIRODynamicArray<Tv_BodyTag*>& bodies) const {
  if (xtorv2k::detail::isNullTag(this)) return;
  // Each assembly gives its parts' bodies, then its sub-assemblies give theirs in order. An
  // assembly entered before adds nothing new (its bodies are held already), so it is skipped.
  std::unordered_set<const TV_ASSEMBLY*> entered;
  std::vector<std::pair<const TV_ASSEMBLY*, int>> stack;
  auto enter = [&](const TV_ASSEMBLY* assembly) {
    if (!entered.insert(assembly).second) return;
    const EE_LIST* parts = assembly->getPartList();
    for (int i = 0; i < entryCount(parts); ++i) {
      auto* part = static_cast<TV_PART*>(entryOfKind(parts, i, is_TV_PART));
      if (part == nullptr) continue;
      Tv_BodyTag* body = asTag<Tv_BodyTag>(part->getSolid());
      if (!holds(bodies, body)) bodies.append(body);
    }
    stack.emplace_back(assembly, 0);
  };
  enter(getDef());
  while (!stack.empty()) {
    auto& [assembly, next] = stack.back();
    if (next >= entryCount(assembly->getFormationList())) {
      stack.pop_back();
      continue;
    }
    const TV_ASSEMBLY* definition = definitionOf(assembly, next++);
    if (definition != nullptr) enter(definition);
  }
}
