#pragma once
// Original-to-copy pairs of one copy operation, handed through copy_data.
#include <unordered_map>

#include "veltorv/veltorv_export.h"

class ENTITY;

class VELTORV_EXPORT pointer_map {
public:
  void add(const ENTITY* original, ENTITY* copy) { map_[original] = copy; }
  // The copy of original, or null.
  ENTITY* find(const ENTITY* original) const;
  int count() const { return static_cast<int>(map_.size()); }

private:
  std::unordered_map<const ENTITY*, ENTITY*> map_;
};
