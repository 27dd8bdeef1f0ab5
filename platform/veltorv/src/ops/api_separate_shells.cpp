/*
 * Splits a body in place into lumps of one shell each, or into bodies of one lump each. Both work
 * from chains copied into vectors first, so links can be cut while walking. The first shell or
 * lump stays where it was and the later ones move to new owners.
 */
#include "veltorv/api_separate_shells.h"

#include <unordered_set>
#include <vector>

#include "ops/ops_errors.h"
#include "veltorv/BODY.h"
#include "veltorv/ENTITY_LIST.h"
#include "veltorv/LUMP.h"
#include "veltorv/SHELL.h"
#include "veltorv/TRANSFORM.h"
#include "veltorv/api_block.h"
#include "veltorv/entity_registry.h"

namespace {

using veltorv::detail::allocated;
using veltorv::detail::fail;

void requireBody(BODY* body) {
  if (body == nullptr) fail(veltorv::ApiError::NullInput);
  if (live_entity(body) == nullptr) fail(veltorv::ApiError::NotLive);
  if (!is_BODY(body)) fail(veltorv::ApiError::WrongType);
}

template <class Entity, class Next>
std::vector<Entity*> chainOf(Entity* first, Next next) {
  std::vector<Entity*> chain;
  std::unordered_set<const Entity*> seen;
  for (Entity* e = first; e != nullptr && seen.insert(e).second; e = next(e)) chain.push_back(e);
  return chain;
}

}  // namespace

outcome separate_body_shells(BODY* body) {
  API_BEGIN
    requireBody(body);
    // New lumps go in right behind the one they came from and are not visited themselves: a lump
    // with shells A, B, C followed by M becomes lumps of A, B and C, then M.
    for (LUMP* lump : chainOf(body->lump(), [](LUMP* l) { return l->next(); })) {
      const std::vector<SHELL*> shells = chainOf(lump->shell(), [](SHELL* s) { return s->next(); });
      LUMP* previous = lump;
      for (std::size_t i = 1; i < shells.size(); ++i) {
        LUMP* own = allocated(new LUMP());
        shells[i - 1]->set_next(nullptr);
        shells[i]->set_lump(own);
        own->set_shell(shells[i]);
        own->set_body(body);
        own->set_next(previous->next());
        previous->set_next(own);
        previous = own;
      }
    }
  API_END
  return result;
}

outcome separate_body_lumps(BODY* body, ENTITY_LIST& bodies) {
  ENTITY_LIST made;
  API_BEGIN
    requireBody(body);
    const std::vector<LUMP*> lumps = chainOf(body->lump(), [](LUMP* l) { return l->next(); });
    for (std::size_t i = 1; i < lumps.size(); ++i) {
      BODY* own = allocated(new BODY());
      // Each new body gets its own copy of the transform, so that its lump stays in place.
      if (const TRANSFORM* placed = body->transform(); placed != nullptr) {
        own->set_transform(allocated(new TRANSFORM(placed->transform())));
      }
      lumps[i - 1]->set_next(nullptr);
      lumps[i]->set_next(nullptr);
      lumps[i]->set_body(own);
      own->set_lump(lumps[i]);
      made.add(own);
    }
  API_END
  if (result.ok()) bodies.add(made);
  return result;
}
