#pragma once
// One class's own methods, reached through call_method.
#include "veltorv/ENTITY.h"
#include "veltorv/METHOD_ID.h"
#include "veltorv/veltorv_export.h"

// Valid under zero initialisation, so that add() may run during static initialisation before
// the table's own construction. Not thread safe for adds; finds after start-up are.
class VELTORV_EXPORT METHOD_TABLE {
public:
  constexpr METHOD_TABLE() noexcept = default;
  ~METHOD_TABLE();
  METHOD_TABLE(const METHOD_TABLE&) = delete;
  METHOD_TABLE& operator=(const METHOD_TABLE&) = delete;

  // Adds or replaces fn under id; answers 1 when added, 2 when replaced, 0 for a null fn.
  int add(const METHOD_ID& id, METHOD_FN fn);
  METHOD_FN find(const METHOD_ID& id) const;

private:
  struct Entry;
  Entry* head_ = nullptr;
};
