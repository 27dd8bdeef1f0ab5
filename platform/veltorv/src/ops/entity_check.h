#pragma once
// The walk behind api_check_entity: every fault of structure and of the geometry's fit found
// from an entity down, each a named insanity (ops/insanity_codes.h) on the entity where it was
// found, appended in the order found.
class ENTITY;
class insanity_list;

namespace veltorv::detail {

void check_entity(ENTITY* entity, insanity_list& list);

}  // namespace veltorv::detail
