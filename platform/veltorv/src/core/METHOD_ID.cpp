/*
 * Compares method ids by the text of name and argument type, so equal strings at different
 * addresses match.
 */
#include "veltorv/METHOD_ID.h"

#include <cstring>

namespace {
bool sameText(const char* a, const char* b) {
  // Two nulls are equal; a null never equals a text.
  if (a == nullptr || b == nullptr) return a == b;
  return std::strcmp(a, b) == 0;
}
}  // namespace

bool METHOD_ID::operator==(const METHOD_ID& other) const {
  return sameText(name_, other.name_) && sameText(argType_, other.argType_);
}
