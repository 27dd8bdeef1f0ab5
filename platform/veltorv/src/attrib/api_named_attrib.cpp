/*
 * Adds, finds and removes generic attributes that are identified by a name on an entity. The five
 * add calls differ in value type but take the same path: check the shared arguments, check the
 * value, create the attribute with the entity as its owner. Finding and removing share one search
 * that collects the matches in chain order. Bad input is raised with sys_error inside the API
 * block and reaches the caller as the outcome.
 */
#include "veltorv/api_named_attrib.h"

#include <cmath>
#include <vector>

#include "veltorv/ATTRIB_GEN_INTEGER.h"
#include "veltorv/ATTRIB_GEN_REAL.h"
#include "veltorv/ATTRIB_GEN_STRING.h"
#include "veltorv/ATTRIB_GEN_VECTOR.h"
#include "veltorv/ATTRIB_GEN_WSTRING.h"
#include "veltorv/VELvector.h"
#include "veltorv/api_block.h"
#include "veltorv/entity_registry.h"
#include "veltorv/error_system.h"

using veltorv::ApiError;
using veltorv::error_number;

namespace {

// Marked noreturn because callers go on as if the bad case were excluded, for example by using a
// pointer just tested for null.
[[noreturn]] void badArgument() {
  sys_error(error_number(ApiError::BadArgument));
}

void requireLive(const ENTITY* e) {
  if (e == nullptr) sys_error(error_number(ApiError::NullInput));
  if (live_entity(e) == nullptr) sys_error(error_number(ApiError::NotLive));
}

// Valid actions are 0, 1 and 2, the same range read_action accepts on restore.
bool validAction(int action) {
  return action >= 0 && action <= 2;
}

// The checks common to the add calls, made before anything is created, so a refused call leaves
// the entity as it was.
void checkArguments(const ENTITY* entity, const char* name, split_action split, merge_action merge,
                    trans_action trans, copy_action copy) {
  requireLive(entity);
  // The null test must come first, since the second test reads the first character.
  if (name == nullptr || *name == '\0') badArgument();
  if (!validAction(split) || !validAction(merge) || !validAction(trans) || !validAction(copy))
    badArgument();
}

void requireMade(const ENTITY* made) {
  if (made == nullptr) sys_error(veltorv::out_of_memory_error());
}

// The generic named attributes of that name on e, in chain order.
std::vector<ATTRIB_GEN_NAME*> named(const ENTITY* e, const char* name) {
  // Collecting first lets a caller lose the attributes afterwards without disturbing a walk along
  // the chain.
  std::vector<ATTRIB_GEN_NAME*> found;
  for (ATTRIB* a = find_attrib(e, ATTRIB_GEN_NAME_TYPE); a != nullptr;
       a = find_next_attrib(a, ATTRIB_GEN_NAME_TYPE)) {
    ATTRIB_GEN_NAME* candidate = static_cast<ATTRIB_GEN_NAME*>(a);
    if (candidate->has_name(name)) found.push_back(candidate);
  }
  return found;
}

}  // namespace

// An existing attribute of the same name is not looked up here, so this call does not itself
// update one in place.
outcome api_add_generic_named_attribute(ENTITY* entity, const char* name, int value,
                                        split_action split, merge_action merge, trans_action trans,
                                        copy_action copy) {
  API_BEGIN
  checkArguments(entity, name, split, merge, trans, copy);
  requireMade(new ATTRIB_GEN_INTEGER(entity, name, value, split, merge, trans, copy));
  API_END
  return result;
}

outcome api_add_generic_named_attribute(ENTITY* entity, const char* name, double value,
                                        split_action split, merge_action merge, trans_action trans,
                                        copy_action copy) {
  API_BEGIN
  checkArguments(entity, name, split, merge, trans, copy);
  // Infinity and NaN are refused at the door.
  if (!std::isfinite(value)) badArgument();
  requireMade(new ATTRIB_GEN_REAL(entity, name, value, split, merge, trans, copy));
  API_END
  return result;
}

outcome api_add_generic_named_attribute(ENTITY* entity, const char* name, const char* value,
                                        split_action split, merge_action merge, trans_action trans,
                                        copy_action copy) {
  API_BEGIN
  checkArguments(entity, name, split, merge, trans, copy);
  // Only null is refused; an empty text is a valid value.
  if (value == nullptr) badArgument();
  requireMade(new ATTRIB_GEN_STRING(entity, name, value, split, merge, trans, copy));
  API_END
  return result;
}

outcome api_add_generic_named_attribute(ENTITY* entity, const char* name, const wchar_t* value,
                                        split_action split, merge_action merge, trans_action trans,
                                        copy_action copy) {
  API_BEGIN
  checkArguments(entity, name, split, merge, trans, copy);
  // As with narrow text, an empty value passes and null does not.
  if (value == nullptr) badArgument();
  requireMade(new ATTRIB_GEN_WSTRING(entity, name, value, split, merge, trans, copy));
  API_END
  return result;
}

outcome api_add_generic_named_attribute(ENTITY* entity, const char* name, const VELvector& value,
                                        split_action split, merge_action merge, trans_action trans,
                                        copy_action copy) {
  API_BEGIN
  checkArguments(entity, name, split, merge, trans, copy);
  // One non-finite component is enough to refuse the whole vector.
  if (!std::isfinite(value.x()) || !std::isfinite(value.y()) || !std::isfinite(value.z()))
    badArgument();
  requireMade(new ATTRIB_GEN_VECTOR(entity, name, value, split, merge, trans, copy));
  API_END
  return result;
}

outcome api_find_named_attribute(ENTITY* entity, const char* name, ATTRIB_GEN_NAME*& attribute) {
  // Cleared before any check, so the caller sees null on every failure and never a leftover
  // pointer.
  attribute = nullptr;
  ATTRIB_GEN_NAME* found = nullptr;
  API_BEGIN
  requireLive(entity);
  // Finding nothing is no error: the outcome is good and attribute stays null.
  if (name == nullptr) badArgument();
  const std::vector<ATTRIB_GEN_NAME*> all = named(entity, name);
  // With several attributes of one name, the first in chain order is returned.
  if (!all.empty()) found = all.front();
  API_END
  if (result.ok()) attribute = found;
  return result;
}

// Removes all attributes of that name, not just the first. When there are none, the call still
// succeeds.
outcome api_remove_generic_named_attribute(ENTITY* entity, const char* name) {
  API_BEGIN
  requireLive(entity);
  if (name == nullptr || *name == '\0') badArgument();
  // The vector returned by named stays alive for the whole loop, so the walk does not follow links
  // of attributes already lost.
  for (ATTRIB_GEN_NAME* a : named(entity, name)) a->lose();
  API_END
  return result;
}
