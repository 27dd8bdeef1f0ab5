#pragma once
// Debug numbering: per class, entities numbered in the order they were first listed.
#include <cstdio>
#include <string>
#include <vector>

#include "veltorv/veltorv_export.h"

class ENTITY;

// Kept in the kernel's debug map under a type number; the map is process wide and thread safe.
class VELTORV_EXPORT DEBUG_LIST {
public:
  DEBUG_LIST(int type_number, const char* name);
  int type_number() const { return type_; }
  const char* name() const { return name_.c_str(); }
  // e's number; with create a new number for an entity not listed yet; -1 otherwise.
  int lookup(const ENTITY* e, int create);
  int count() const { return static_cast<int>(entries_.size()); }

private:
  int type_;
  std::string name_;
  std::vector<const ENTITY*> entries_;
};

// The list of a type number, made (named name) when create is non-zero; else null when absent.
VELTORV_EXPORT DEBUG_LIST* find_debug_list(int type_number, const char* name, int create);
// Empties the debug map.
VELTORV_EXPORT void debug_map_clear();
// "\t<label> <type name> <number>\n", or "\t<label> null\n" when e is null.
VELTORV_EXPORT void debug_new_pointer(const char* label, const ENTITY* e, FILE* file);
// fprintf that does nothing for a null file.
VELTORV_EXPORT int torv_fprintf(FILE* file, const char* format, ...)
    __attribute__((format(printf, 2, 3)));
