#pragma once
// An ordered list of untyped pointers without duplicates (option stacks and similar).
#include <vector>

#include "veltorv/veltorv_export.h"

// Same rules as ENTITY_LIST: null ignored, duplicates answer their old index, tombstoned removal.
class VELTORV_EXPORT VOID_LIST {
public:
  int add(void* p, bool check = true);
  int remove(const void* p);
  int lookup(const void* p) const;
  int count() const;
  int iteration_count() const;
  void* operator[](int index) const;
  void init() const;
  void* next() const;
  void clear();

private:
  std::vector<void*> slots_;
  int live_ = 0;
  mutable int cursor_ = 0;
};
