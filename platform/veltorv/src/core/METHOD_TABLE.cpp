/*
 * Maps method ids to functions in a linked list that the table owns, searched from the newest
 * entry.
 */
#include "veltorv/METHOD_TABLE.h"

struct METHOD_TABLE::Entry {
  METHOD_ID id;
  METHOD_FN fn;
  Entry* next;
};

METHOD_TABLE::~METHOD_TABLE() {
  while (head_ != nullptr) {
    Entry* next = head_->next;
    delete head_;
    head_ = next;
  }
}

int METHOD_TABLE::add(const METHOD_ID& id, METHOD_FN fn) {
  // Results are 0 for a refused null function, 1 for a new entry and 2 for a replaced one, which
  // keeps each id unique.
  if (fn == nullptr) return 0;
  for (Entry* e = head_; e != nullptr; e = e->next) {
    if (e->id == id) {
      e->fn = fn;
      return 2;
    }
  }
  head_ = new Entry{id, fn, head_};
  return 1;
}

METHOD_FN METHOD_TABLE::find(const METHOD_ID& id) const {
  for (const Entry* e = head_; e != nullptr; e = e->next) {
    if (e->id == id) return e->fn;
  }
  return nullptr;
}
