/*
 * An ordered list of raw pointers that it neither owns nor follows. Every look-up is a linear
 * scan, and removal leaves an empty slot so that later positions do not shift.
 */
#include "veltorv/VOID_LIST.h"

int VOID_LIST::add(void* p, bool check) {
  if (p == nullptr) return -1;
  if (check) {
    const int old = lookup(p);
    if (old >= 0) return old;
  }
  slots_.push_back(p);
  ++live_;
  return static_cast<int>(slots_.size()) - 1;
}

int VOID_LIST::remove(const void* p) {
  const int position = lookup(p);
  if (position < 0) return -1;
  // After adding p and q, removing p leaves q at position 1, with count 2 and iteration_count 1.
  slots_[position] = nullptr;
  --live_;
  return position;
}

int VOID_LIST::lookup(const void* p) const {
  if (p == nullptr) return -1;
  for (std::size_t i = 0; i < slots_.size(); ++i) {
    if (slots_[i] == p) return static_cast<int>(i);
  }
  return -1;
}

int VOID_LIST::count() const { return static_cast<int>(slots_.size()); }

int VOID_LIST::iteration_count() const { return live_; }

void* VOID_LIST::operator[](int index) const {
  // Null means either a position out of range or a removed entry.
  if (index < 0 || index >= count()) return nullptr;
  return slots_[index];
}

void VOID_LIST::init() const { cursor_ = 0; }

void* VOID_LIST::next() const {
  // The cursor belongs to the list, so two nested walks over the same list would disturb each
  // other.
  while (cursor_ < count()) {
    void* p = slots_[cursor_++];
    if (p != nullptr) return p;
  }
  return nullptr;
}

void VOID_LIST::clear() {
  slots_.clear();
  live_ = 0;
  cursor_ = 0;
}
