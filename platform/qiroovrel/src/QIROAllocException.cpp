/*
 * An exception with a fixed literal text, so reading it allocates nothing.
 */
#include "qiroovrel/QIROAllocException.h"

QIROAllocException::QIROAllocException() = default;

const char* QIROAllocException::GetText() const {
  return "allocation failed";
}
