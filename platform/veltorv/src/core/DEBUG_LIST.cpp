/*
 * Gives entities small numbers for debug printing. A process-wide map keeps one list per type
 * number, and an entity's number is its position in the list of its type. debug_new_pointer asks
 * the entity, whose lookup finds the list here and then the position in it, adding either one if
 * it is missing. Numbers hold until debug_map_clear.
 */
#include "veltorv/DEBUG_LIST.h"

#include <cstdarg>
#include <map>
#include <memory>
#include <mutex>

#include "veltorv/ENTITY.h"

namespace {

struct DebugMap {
  std::mutex mutex;
  std::map<int, std::unique_ptr<DEBUG_LIST>> lists;
};

DebugMap& debugMap() {
  // Allocated once and not deleted, so the map and its mutex stay usable while static objects are
  // being destroyed.
  static DebugMap* instance = new DebugMap;
  return *instance;
}

}  // namespace

DEBUG_LIST::DEBUG_LIST(int type_number, const char* name) : type_(type_number), name_(name != nullptr ? name : "") {}

int DEBUG_LIST::lookup(const ENTITY* e, int create) {
  // The first entity listed gets 0, the second 1. Null, or an unknown entity with create 0, gives
  // -1.
  if (e == nullptr) return -1;
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    if (entries_[i] == e) return static_cast<int>(i);
  }
  if (create == 0) return -1;
  entries_.push_back(e);
  return static_cast<int>(entries_.size()) - 1;
}

DEBUG_LIST* find_debug_list(int type_number, const char* name, int create) {
  DebugMap& map = debugMap();
  std::lock_guard<std::mutex> lock(map.mutex);
  auto it = map.lists.find(type_number);
  if (it != map.lists.end()) return it->second.get();
  if (create == 0) return nullptr;
  // The name counts only here: a later call with the same type number gets the existing list
  // whatever name it passes.
  auto made = std::make_unique<DEBUG_LIST>(type_number, name);
  DEBUG_LIST* list = made.get();
  map.lists.emplace(type_number, std::move(made));
  return list;
}

void debug_map_clear() {
  DebugMap& map = debugMap();
  std::lock_guard<std::mutex> lock(map.mutex);
  // Destroys the lists, so pointers from find_debug_list must not be used afterwards. Numbering
  // starts again at 0.
  map.lists.clear();
}

void debug_new_pointer(const char* label, const ENTITY* e, FILE* file) {
  if (e == nullptr) {
    torv_fprintf(file, "\t%s null\n", label != nullptr ? label : "");
    return;
  }
  torv_fprintf(file, "\t%s %s %d\n", label != nullptr ? label : "", e->type_name(), e->lookup(1));
}

int torv_fprintf(FILE* file, const char* format, ...) {
  if (file == nullptr || format == nullptr) return 0;
  va_list args;
  va_start(args, format);
  const int written = std::vfprintf(file, format, args);
  va_end(args);
  return written;
}
