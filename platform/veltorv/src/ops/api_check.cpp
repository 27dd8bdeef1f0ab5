/*
 * Checks one topology entity and gives the findings either as an insanity_list or as the faulty
 * entities; the second form calls the first.
 */
#include "veltorv/api_check.h"

#include <memory>

#include "ops/entity_check.h"
#include "ops/ops_util.h"
#include "veltorv/BODY.h"
#include "veltorv/COEDGE.h"
#include "veltorv/EDGE.h"
#include "veltorv/ENTITY_LIST.h"
#include "veltorv/FACE.h"
#include "veltorv/LOOP.h"
#include "veltorv/LUMP.h"
#include "veltorv/SHELL.h"
#include "veltorv/VERTEX.h"
#include "veltorv/WIRE.h"
#include "veltorv/api_block.h"
#include "veltorv/entity_registry.h"
#include "veltorv/insanity_list.h"

namespace {

using veltorv::detail::fail;

bool checkable(const ENTITY* e) {
  return is_BODY(e) || is_LUMP(e) || is_SHELL(e) || is_FACE(e) || is_LOOP(e) || is_WIRE(e) || is_COEDGE(e) ||
         is_EDGE(e) || is_VERTEX(e);
}

}  // namespace

// No findings gives a null list with an ok outcome, so callers must look at the list as well. A
// list handed out belongs to the caller; in the other cases found frees it.
outcome api_check_entity(ENTITY* entity, insanity_list*& list) {
  list = nullptr;
  auto found = std::make_unique<insanity_list>();
  API_BEGIN
    if (entity == nullptr) fail(veltorv::ApiError::NullInput);
    if (live_entity(entity) == nullptr) fail(veltorv::ApiError::NotLive);
    if (!checkable(entity)) fail(veltorv::ApiError::WrongType);
    veltorv::detail::check_entity(entity, *found);
  API_END
  if (result.ok() && found->count() > 0) list = found.release();
  return result;
}

outcome api_check_entity(ENTITY* entity, ENTITY_LIST* faulty) {
  insanity_list* found = nullptr;
  const outcome result = api_check_entity(entity, found);
  // Takes over the list from the first form, so it is freed on return, after faulty has been
  // filled.
  const std::unique_ptr<insanity_list> owned(found);
  if (faulty != nullptr) insanity_list::make_entity_list(found, *faulty);
  return result;
}
