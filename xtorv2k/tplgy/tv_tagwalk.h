#pragma once
// Helpers shared by the tag sources (not part of the library's interface): the conversion between
// tags and kernel entities, a null test that the compiler cannot fold away, and walks along kernel
// chains that end at an entity met before, so that a broken chain running in a circle ends.
#include <unordered_set>

namespace xtorv2k::detail {

// Tags are the kernel entities themselves, seen under another type.
template <class Tag, class Entity>
Tag* asTag(Entity* entity) {
  return reinterpret_cast<Tag*>(entity);
}
template <class Entity, class Tag>
Entity* asEntity(const Tag* tag) {
  return reinterpret_cast<Entity*>(const_cast<Tag*>(tag));
}

// Whether a tag pointer is null. Members that accept a null tag test `this` through it: a test of
// `this` written in place may be removed by the compiler, which assumes `this` is never null. The
// empty asm hides where the pointer came from, so the test stays, inline (every evaluation
// through a tag makes it).
inline bool isNullTag(const void* tag) {
#if defined(__GNUC__)
  asm("" : "+r"(tag));
  return tag == nullptr;
#else
  const void* volatile hidden = tag;
  return hidden == nullptr;
#endif
}

// Calls visit(e) for first and each entity reached through next(e), stopping at null or at an
// entity visited already; visit answers false to stop early.
template <class Entity, class Next, class Visit>
void walkChain(Entity* first, Next next, Visit visit) {
  std::unordered_set<const void*> seen;
  for (Entity* e = first; e != nullptr && seen.insert(e).second; e = next(e)) {
    if (!visit(e)) return;
  }
}

}  // namespace xtorv2k::detail
