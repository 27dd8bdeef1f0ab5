#pragma once
// An ordered list of entities without duplicates, with stable indices.
#include <memory>
#include <vector>

#include "veltorv/veltorv_export.h"

class ENTITY;

// Indices are positions of addition and never change: remove() leaves a tombstone, so count()
// (slots, tombstones included) differs from iteration_count() (entities still in the list).
// add() ignores null and, with the duplicate check on, answers the index an entity already has.
// A list may grow while it is walked with init()/next(): the walk reaches the added entities.
// The list holds pointers only; it owns nothing. Not thread safe.
class VELTORV_EXPORT ENTITY_LIST {
public:
  ENTITY_LIST();
  ENTITY_LIST(const ENTITY_LIST& other);
  ENTITY_LIST& operator=(const ENTITY_LIST& other);
  ~ENTITY_LIST();

  // Index of e: its old index when present (check on), else a new slot; -1 for null.
  int add(ENTITY* e, bool check = true);
  // Adds every entity of other, in its order.
  void add(const ENTITY_LIST& other, bool check = true);
  // Tombstones e's slot; answers its former index, -1 when absent.
  int remove(const ENTITY* e);
  // Tombstones slot index; answers the index, -1 when out of range or already removed.
  int remove(int index);
  // Index of e, -1 when absent, removed or null.
  int lookup(const ENTITY* e) const;

  int count() const;            // slots, tombstones included
  int iteration_count() const;  // entities still in the list
  // The entity in slot index; null for a tombstone or an index out of range.
  ENTITY* operator[](int index) const;

  // Walk: init() resets, next() answers the next entity (skipping tombstones), null at the end.
  void init() const;
  ENTITY* next() const;
  // Same walk by an external cursor (start at 0); leaves the internal cursor alone.
  ENTITY* next_from(int& cursor) const;

  void clear();  // removes every slot

  // The kernel's null list: a shared, always empty list. add() on it does nothing; callers pass
  // it for "no list" and test for it with is_null_list().
  static ENTITY_LIST& null_list();
  bool is_null_list() const { return isNull_; }

private:
  struct Index;
  void rebuildIndex() const;
  std::vector<ENTITY*> slots_;
  int live_ = 0;
  mutable int cursor_ = 0;
  mutable std::unique_ptr<Index> index_;  // hash index, built once the list is long
  bool isNull_ = false;
};
