#pragma once
// The framework's hash list: a set of keys with the layout and rules of QIROHashMap.
#include <cstdint>

#include "qirobase/detail/HashTable.h"

// A set of K in open addressing over slots of a key and a used flag: 17 initial slots, load
// factor 0.75, doubling before an insertion, linear probing with wrap-around, slot-order walks.
// Hashing and equality as in QIROHashMap. Not safe for concurrent use.
template <class K>
class QIROHashList {
  using Table = qirobase::detail::HashTable<K, qirobase::detail::NoValue>;

public:
  using HashFunction = typename Table::HashFunction;
  using EqualFunction = typename Table::EqualFunction;

  explicit QIROHashList(int capacity = Table::kDefaultCapacity,
                        float loadFactor = Table::kDefaultLoadFactor, HashFunction hash = nullptr,
                        EqualFunction equal = nullptr)
      : table_(capacity, loadFactor, hash, equal) {}

  // True when the key was new; a present key leaves the list unchanged.
  bool insert(const K& key) {
    return table_.insert(key, qirobase::detail::NoValue{}, Table::OnPresent::Keep);
  }
  bool contains(const K& key) const { return table_.find(key) >= 0; }
  // True when the key was present. Entries behind it in its probe run are re-inserted.
  bool remove(const K& key) { return table_.remove(key); }
  // Back to the initial number of empty slots (17 unless made with another capacity).
  void clear() { table_.clear(); }

  int count() const { return table_.count(); }
  int capacity() const { return table_.capacity(); }
  float loadFactor() const { return table_.loadFactor(); }

  // Walk in slot order: set the cursor (to 0 for a full walk), then call nextEntry until false.
  void setCursor(int slot) { table_.setCursor(slot); }
  int cursor() const { return table_.cursor(); }
  bool nextEntry(K& key) { return table_.nextEntry(key, nullptr); }

  bool isUsed(int slot) const { return table_.isUsed(slot); }
  const K& keyAt(int slot) const { return table_.keyAt(slot); }

private:
  Table table_;
};
