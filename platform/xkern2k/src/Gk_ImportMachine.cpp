/*
 * Answers whether an import step accepts a pair of target and source types, and which observer
 * should hear about an entity, from one process-wide table. The filter, flag and adapter questions
 * go through accepts with their own Filter value; it takes the most specific matching rule and
 * falls back to that filter's default. Setters and questions lock the same mutex, so they may run
 * on different threads. Until something is set, every filter says yes and the fetched wrapper
 * holds a null observer.
 */
#include "xkern2k/Gk_ImportMachine.h"

#include <map>
#include <mutex>
#include <string>
#include <tuple>

namespace {
// Sizes both per-filter arrays of Machine, so the Filter values used as indexes must stay within 0
// to 6.
constexpr int kFilterCount = 7;

// A rule's key: an empty text with its "set" flag clear stands for any type.
struct TypeKey {
  bool hasTarget = false;
  std::string target;
  bool hasSource = false;
  std::string source;

  // The flags are compared along with the texts, so a null type and an empty text are different
  // keys.
  bool operator<(const TypeKey& other) const {
    return std::tie(hasTarget, target, hasSource, source) <
           std::tie(other.hasTarget, other.target, other.hasSource, other.source);
  }
};

TypeKey keyOf(const char* target, const char* source) {
  TypeKey key;
  if (target != nullptr) {
    key.hasTarget = true;
    key.target = target;
  }
  if (source != nullptr) {
    key.hasSource = true;
    key.source = source;
  }
  return key;
}

struct Machine {
  std::mutex mutex;
  std::map<TypeKey, bool> rules[kFilterCount];
  // Needs one true per filter: if kFilterCount grows and this list does not, the added entries
  // start as false.
  bool defaults[kFilterCount] = {true, true, true, true, true, true, true};
  // Keyed by kind and type pair. The pointers are not owned: erasing an entry deletes no observer,
  // so it must outlive its registration.
  std::map<std::pair<std::string, TypeKey>, Gk_Observable*> observers;
};

// Created on the first call and never deleted, so it can still be used while other static objects
// are being destroyed.
Machine& machine() {
  static Machine* instance = new Machine;
  return *instance;
}

int indexOf(Gk_ImportMachine::Filter filter) {
  return static_cast<int>(filter);
}

// Tries the exact pair, then the target alone, then the source alone.
template <class Map>
typename Map::mapped_type const* lookup(const Map& map, const char* target, const char* source) {
  // With rules (A, any) = false and (any, B) = true, the pair A, B gets false, because the target
  // side is tried first.
  const TypeKey candidates[3] = {keyOf(target, source), keyOf(target, nullptr),
                                 keyOf(nullptr, source)};
  for (int i = 0; i < 3; ++i) {
    const TypeKey& key = candidates[i];
    // A pair rule needs both types, and a one-sided rule its own side.
    if (i == 0 && (target == nullptr || source == nullptr)) continue;
    if (i == 1 && target == nullptr) continue;
    if (i == 2 && source == nullptr) continue;
    const auto found = map.find(key);
    if (found != map.end()) return &found->second;
  }
  return nullptr;
}
}  // namespace

bool Gk_ImportMachine::accepts(Filter filter, const char* target, const char* source) {
  Machine& m = machine();
  std::lock_guard<std::mutex> lock(m.mutex);
  const int i = indexOf(filter);
  // The pointer is tested, not the value, so a rule of false still beats a default of true. The
  // value is copied before the lock is released.
  if (const bool* rule = lookup(m.rules[i], target, source)) return *rule;
  return m.defaults[i];
}

bool Gk_ImportMachine::filterForTplgy(const char* target, const char* source) {
  return accepts(Filter::Tplgy, target, source);
}

bool Gk_ImportMachine::adapterForTplgyToTrim(const char* target, const char* source) {
  return accepts(Filter::TplgyToTrimAdapter, target, source);
}

bool Gk_ImportMachine::flagForTplgyToTrimStitch(const char* target, const char* source) {
  return accepts(Filter::TplgyToTrimStitch, target, source);
}

bool Gk_ImportMachine::filterForTrim(const char* target, const char* source) {
  return accepts(Filter::Trim, target, source);
}

bool Gk_ImportMachine::flagForTrimStitch(const char* target, const char* source) {
  return accepts(Filter::TrimStitch, target, source);
}

bool Gk_ImportMachine::filterForWire(const char* target, const char* source) {
  return accepts(Filter::Wire, target, source);
}

bool Gk_ImportMachine::filterForPoint(const char* target, const char* source) {
  return accepts(Filter::Point, target, source);
}

// Observers have no one-sided stage: an exact pair is tried, then the any-pair entry of the same
// kind. The last argument is ignored.
Gk_ObsWraper Gk_ImportMachine::fetchCallbackForEntity(const char* kind, const char* target,
                                                      const char* source, bool) {
  const std::string kindText = kind != nullptr ? kind : "";
  Machine& m = machine();
  std::lock_guard<std::mutex> lock(m.mutex);
  Gk_Observable* observer = nullptr;
  if (target != nullptr && source != nullptr) {
    const auto found = m.observers.find({kindText, keyOf(target, source)});
    if (found != m.observers.end()) observer = found->second;
  }
  if (observer == nullptr) {
    const auto found = m.observers.find({kindText, keyOf(nullptr, nullptr)});
    if (found != m.observers.end()) observer = found->second;
  }
  return Gk_ObsWraper(observer, kindText.c_str());
}

void Gk_ImportMachine::setFilter(Filter filter, const char* target, const char* source,
                                 bool accept) {
  Machine& m = machine();
  std::lock_guard<std::mutex> lock(m.mutex);
  // With both types null this sets the default, since lookup never tries a key with both sides
  // clear.
  if (target == nullptr && source == nullptr) {
    m.defaults[indexOf(filter)] = accept;
    return;
  }
  m.rules[indexOf(filter)][keyOf(target, source)] = accept;
}

void Gk_ImportMachine::setDefault(Filter filter, bool accept) {
  Machine& m = machine();
  std::lock_guard<std::mutex> lock(m.mutex);
  m.defaults[indexOf(filter)] = accept;
}

void Gk_ImportMachine::setEntityCallback(const char* kind, const char* target, const char* source,
                                         Gk_Observable* observer) {
  const std::string kindText = kind != nullptr ? kind : "";
  // An observer set for one side only would never be found; it counts as set for any pair.
  const TypeKey key =
      target != nullptr && source != nullptr ? keyOf(target, source) : keyOf(nullptr, nullptr);
  Machine& m = machine();
  std::lock_guard<std::mutex> lock(m.mutex);
  // Null removes the registration, so a removed pair falls back to the any-pair observer of its
  // kind.
  if (observer == nullptr) {
    m.observers.erase({kindText, key});
  } else {
    m.observers[{kindText, key}] = observer;
  }
}

void Gk_ImportMachine::reset() {
  Machine& m = machine();
  std::lock_guard<std::mutex> lock(m.mutex);
  for (int i = 0; i < kFilterCount; ++i) {
    m.rules[i].clear();
    m.defaults[i] = true;
  }
  m.observers.clear();
}
