#include "util/QIROTorvProductDataCallback.h"

#include "qirobase/QIROString.h"

QIROTorvProductDataCallback QIROTorvProductDataCallback_fct = nullptr;

VELIResult QIROTorvSetProductDataCallback(QIROTorvProductDataCallback callback) {
  QIROTorvProductDataCallback_fct = callback;
  return 0;
}

namespace {
const char* textOrNull(const QIROString& text) { return text.IsEmpty() ? nullptr : text.c_str(); }
}  // namespace

VELIResult QIROTorvProductDataCallbackWrapper(ENTITY_LIST* entities, QIROString& first, QIROString& second,
                                              QIROString& third, bool flag) {
  QIROTorvProductDataCallback callback = QIROTorvProductDataCallback_fct;
  if (callback != nullptr) callback(entities, textOrNull(first), textOrNull(second), textOrNull(third), flag);
  return 0;
}
