/*
 * Keeps one global callback pointer and, when it is set, calls it with the entities, three strings
 * converted to ASCII and the flag.
 */
#include "util/QIROTorvProductDataCallback.h"

#include "qirobase/QIROString.h"
#include "qirobase/QIROStringAsciiCharUtil.h"

QIROTorvProductDataCallback QIROTorvProductDataCallback_fct = nullptr;

VELIResult QIROTorvSetProductDataCallback(QIROTorvProductDataCallback callback) {
  QIROTorvProductDataCallback_fct = callback;
  return 0;
}

namespace {
// The pointer belongs to the argument, which must outlive its use.
const char* textOrNull(const QIROStringAsciiCharUtil& text) { return text.IsEmpty() ? nullptr : text.c_str(); }
}  // namespace

// The callback receives ASCII copies that live until it returns.
VELIResult QIROTorvProductDataCallbackWrapper(ENTITY_LIST* entities, QIROString& first, QIROString& second,
                                              QIROString& third, bool flag) {
  // Read once, so the null test and the call use the same pointer even if the global changes
  // during the conversions.
  QIROTorvProductDataCallback callback = QIROTorvProductDataCallback_fct;
  if (callback == nullptr) return 0;
  const QIROStringAsciiCharUtil a(first, false);
  const QIROStringAsciiCharUtil b(second, false);
  const QIROStringAsciiCharUtil c(third, false);
  callback(entities, textOrNull(a), textOrNull(b), textOrNull(c), flag);
  return 0;
}
