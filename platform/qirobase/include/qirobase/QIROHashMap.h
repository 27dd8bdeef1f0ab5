#pragma once
// The framework's hash map: open addressing over slots that each hold a key, its value and a
// used flag.
#include <cstdint>

#include "qirobase/detail/HashTable.h"

// A map from K to V that starts with 17 slots and doubles before an insertion would take the
// count past capacity x load factor (0.75). Without a hash function of its own it hashes keys by
// QIROHashTraits<K> (integers by the 32-bit mix, pointers by the mix of their two halves), and
// without an equality function it compares them with ==. Walks visit the slots from 0 upwards,
// so anything built from a walk comes in slot order. Integer and pointer keys without an
// equality function are found through an index of their own, which costs about half as much
// memory again as slots of a pointer and an int. Not safe for concurrent use; copies copy
// everything, the functions, count and cursor included.
template <class K, class V>
class QIROHashMap {
  using Table = qirobase::detail::HashTable<K, V>;

public:
  using HashFunction = typename Table::HashFunction;
  using EqualFunction = typename Table::EqualFunction;

  explicit QIROHashMap(int capacity = Table::kDefaultCapacity,
                       float loadFactor = Table::kDefaultLoadFactor, HashFunction hash = nullptr,
                       EqualFunction equal = nullptr)
      : table_(capacity, loadFactor, hash, equal) {}

  // Stores the pair; a key that is present gets the new value. True when the key was new.
  bool insert(const K& key, const V& value) {
    return table_.insert(key, value, Table::OnPresent::Replace);
  }
  // Stores the pair only when the key is absent; a present key keeps its value. True when stored.
  bool insertIfAbsent(const K& key, const V& value) {
    return table_.insert(key, value, Table::OnPresent::Keep);
  }

  // The value of the key, or V() when the key is absent.
  V get(const K& key) const {
    const V* value = table_.findValue(key);
    return value != nullptr ? *value : V();
  }
  // True, with the value copied out, when the key is present; otherwise `value` is untouched.
  bool find(const K& key, V& value) const {
    const V* stored = table_.findValue(key);
    if (stored == nullptr) return false;
    value = *stored;
    return true;
  }
  bool contains(const K& key) const { return table_.find(key) >= 0; }

  // True when the key was present. Entries behind it in its probe run are re-inserted.
  bool remove(const K& key) { return table_.remove(key); }
  // Back to the initial number of empty slots (17 unless made with another capacity).
  void clear() { table_.clear(); }

  int count() const { return table_.count(); }
  int capacity() const { return table_.capacity(); }
  float loadFactor() const { return table_.loadFactor(); }
  HashFunction hashFunction() const { return table_.hashFunction(); }
  EqualFunction equalFunction() const { return table_.equalFunction(); }

  // Walk in slot order: set the cursor (to 0 for a full walk), then call nextEntry until false.
  void setCursor(int slot) { table_.setCursor(slot); }
  int cursor() const { return table_.cursor(); }
  bool nextEntry(K& key, V& value) { return table_.nextEntry(key, &value); }

  // Direct slot access for walks that must not move the cursor.
  bool isUsed(int slot) const { return table_.isUsed(slot); }
  const K& keyAt(int slot) const { return table_.keyAt(slot); }
  const V& valueAt(int slot) const { return table_.valueAt(slot); }

private:
  Table table_;
};
