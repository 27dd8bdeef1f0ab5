#pragma once
// The open-addressing table behind QIROHashMap and QIROHashList. Callers see its slot order
// (walks and results built from them come in that order), so the probe, growth and removal rules
// below are fixed and must not be "improved".
#include <cstdint>
#include <deque>
#include <type_traits>
#include <utility>
#include <vector>

#include "qirobase/Gk_ErrMgr.h"
#include "qirobase/QIROHashTraits.h"

namespace qirobase::detail {

// Value type of a table that stores keys only.
struct NoValue {};

template <class K, class V>
class HashTable {
public:
  using HashFunction = std::uint32_t (*)(const K&);
  // Called as equal(searched key, stored key).
  using EqualFunction = bool (*)(const K&, const K&);

  static constexpr int kDefaultCapacity = 17;
  static constexpr float kDefaultLoadFactor = 0.75f;

  enum class OnPresent { Replace, Keep };

  // std::vector<bool> packs its elements and hands out proxies, not references, so maps of bool
  // (a layer group to "attributes complete") keep their values in a deque.
  using ValueStore = std::conditional_t<std::is_same_v<V, bool>, std::deque<V>, std::vector<V>>;

  // A capacity below 1 becomes the default; a load factor outside (0, 1] becomes 0.75, because a
  // larger one would let the table fill up and a probe never end.
  HashTable(int capacity, float loadFactor, HashFunction hash, EqualFunction equal)
      : hash_(hash),
        equal_(equal),
        loadFactor_(loadFactor > 0.0f && loadFactor <= 1.0f ? loadFactor : kDefaultLoadFactor),
        initialCapacity_(capacity > 0 ? capacity : kDefaultCapacity) {
    allocate(initialCapacity_);
  }

  // True when the key was new. A present key keeps its slot; its value is replaced or kept.
  bool insert(const K& key, const V& value, OnPresent onPresent) {
    // The growth test comes before the probe, also for a key that turns out to be present.
    if (static_cast<float>(count_ + 1) > static_cast<float>(capacity()) * loadFactor_) {
      rebuild(capacity() * 2);
    }
    bool found = false;
    const int slot = probe(key, found);
    if (found) {
      if (onPresent == OnPresent::Replace) values_[slot] = value;
      return false;
    }
    if (slot < 0) return false;  // unreachable with a load factor of at most 1
    store(slot, key, value);
    return true;
  }

  // The slot holding the key, or -1.
  int find(const K& key) const {
    bool found = false;
    const int slot = probe(key, found);
    return found ? slot : -1;
  }

  // Empties the key's slot, then re-inserts every entry that follows it up to the next empty
  // slot, so that no entry of the probe run is cut off from its home slot.
  bool remove(const K& key) {
    const int slot = find(key);
    if (slot < 0) return false;
    release(slot);
    const int n = capacity();
    for (int i = (slot + 1) % n, visited = 0; used_[i] && visited < n; i = (i + 1) % n, ++visited) {
      K movedKey = std::move(keys_[i]);
      V movedValue = std::move(values_[i]);
      release(i);
      bool found = false;
      const int target = probe(movedKey, found);
      store(target, std::move(movedKey), std::move(movedValue));
    }
    return true;
  }

  // Back to the initial number of empty slots; stored keys and values are destroyed.
  void clear() {
    keys_.clear();
    values_.clear();
    used_.clear();
    allocate(initialCapacity_);
  }

  // Hands out the entry of the next used slot at or after the cursor and moves the cursor past
  // it; false, with the outputs unchanged, past the last slot.
  bool nextEntry(K& key, V* value) {
    for (; cursor_ >= 0 && cursor_ < capacity(); ++cursor_) {
      if (!used_[cursor_]) continue;
      key = keys_[cursor_];
      if (value) *value = values_[cursor_];
      ++cursor_;
      return true;
    }
    return false;
  }

  int count() const { return count_; }
  int capacity() const { return static_cast<int>(used_.size()); }
  float loadFactor() const { return loadFactor_; }
  int cursor() const { return cursor_; }
  void setCursor(int slot) { cursor_ = slot > 0 ? slot : 0; }
  HashFunction hashFunction() const { return hash_; }
  EqualFunction equalFunction() const { return equal_; }

  bool isUsed(int slot) const { return slot >= 0 && slot < capacity() && used_[slot]; }
  // An empty or out-of-range slot answers a default key or value; out of range is also reported
  // as an assertion.
  const K& keyAt(int slot) const {
    if (checkSlot(slot)) return keys_[slot];
    static const K emptyKey{};
    return emptyKey;
  }
  const V& valueAt(int slot) const {
    if (checkSlot(slot)) return values_[slot];
    static const V emptyValue{};
    return emptyValue;
  }

private:
  std::uint32_t hashOf(const K& key) const {
    return hash_ ? hash_(key) : QIROHashTraits<K>::hash(key);
  }
  bool same(const K& searched, const K& stored) const {
    return equal_ ? equal_(searched, stored) : QIROHashTraits<K>::equal(searched, stored);
  }

  // Linear probe from the hash modulo the capacity to the end of the arrays, then from slot 0 up
  // to the start: the first empty slot (found false) or the slot of an equal key (found true);
  // -1 when the table is full and the key absent.
  int probe(const K& key, bool& found) const {
    found = false;
    const std::uint32_t n = static_cast<std::uint32_t>(capacity());
    const std::uint32_t start = hashOf(key) % n;
    for (std::uint32_t i = start; i < n; ++i) {
      if (!used_[i]) return static_cast<int>(i);
      if (same(key, keys_[i])) {
        found = true;
        return static_cast<int>(i);
      }
    }
    for (std::uint32_t i = 0; i < start; ++i) {
      if (!used_[i]) return static_cast<int>(i);
      if (same(key, keys_[i])) {
        found = true;
        return static_cast<int>(i);
      }
    }
    return -1;
  }

  template <class KeyArg, class ValueArg>
  void store(int slot, KeyArg&& key, ValueArg&& value) {
    keys_[slot] = std::forward<KeyArg>(key);
    values_[slot] = std::forward<ValueArg>(value);
    used_[slot] = 1;
    ++count_;
  }

  // Default values in an empty slot, so that the table holds no reference through it.
  void release(int slot) {
    keys_[slot] = K();
    values_[slot] = V();
    used_[slot] = 0;
    --count_;
  }

  void allocate(int n) {
    keys_.resize(static_cast<std::size_t>(n));
    values_.resize(static_cast<std::size_t>(n));
    used_.assign(static_cast<std::size_t>(n), 0);
    count_ = 0;
  }

  // Every used slot of the old arrays, in slot order, goes into the new arrays by the insertion
  // rule; the order decides which of two colliding keys gets the home slot.
  void rebuild(int n) {
    std::vector<K> oldKeys = std::move(keys_);
    ValueStore oldValues = std::move(values_);
    std::vector<unsigned char> oldUsed = std::move(used_);
    keys_ = std::vector<K>();
    values_ = ValueStore();
    used_ = std::vector<unsigned char>();
    allocate(n);
    for (std::size_t i = 0; i < oldUsed.size(); ++i) {
      if (!oldUsed[i]) continue;
      bool found = false;
      const int slot = probe(oldKeys[i], found);
      store(slot, std::move(oldKeys[i]), std::move(oldValues[i]));
    }
  }

  bool checkSlot(int slot) const {
    if (slot >= 0 && slot < capacity()) return true;
    Gk_ErrMgr::doAssert("HashTable", __LINE__);
    return false;
  }

  std::vector<K> keys_;
  ValueStore values_;
  std::vector<unsigned char> used_;
  HashFunction hash_ = nullptr;
  EqualFunction equal_ = nullptr;
  float loadFactor_ = kDefaultLoadFactor;
  int count_ = 0;
  int cursor_ = 0;
  int initialCapacity_ = kDefaultCapacity;
};

}  // namespace qirobase::detail
