/*
 * Collects text in memory, appending without separators and ignoring null.
 */
#include "qirogeometry/QIROStreamFormatter.h"

void QIROStreamFormatter::write(const char* text) {
  if (text != nullptr) text_ += text;
}
