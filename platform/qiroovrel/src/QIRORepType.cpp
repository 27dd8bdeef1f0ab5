/*
 * Compares type names by text, so equal literals at different addresses match.
 */
#include "qiroovrel/QIRORepType.h"

#include <cstring>

bool QIRORepType::IsNull() const {
  return GetName()[0] == '\0';
}

bool QIRORepType::operator==(const QIRORepType& other) const {
  return std::strcmp(GetName(), other.GetName()) == 0;
}
