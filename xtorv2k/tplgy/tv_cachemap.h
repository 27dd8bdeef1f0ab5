#pragma once
// The maps of the document tag's topology caches: from a body or shell tag to the record of its
// cached topology. A map owns the records it holds: emptying it, replacing a record and
// destroying the map delete them, while removing an entry hands the record back to the caller.
// Not safe for concurrent use: each thread has its own maps (Tv_DocumentTag).
#include "qirobase/QIROHashMap.h"
#include "tplgy/QIROTVBodyCache.h"
#include "tplgy/QIROTVShellCache.h"

class Tv_BodyTag;
class Tv_ShellTag;

template <class Key, class Record>
class QIROTVRecordMap {
public:
  // 17 slots, load factor 0.75, the pointer hash and pointer equality.
  QIROTVRecordMap() = default;
  ~QIROTVRecordMap() { clear(); }
  QIROTVRecordMap(const QIROTVRecordMap&) = delete;
  QIROTVRecordMap& operator=(const QIROTVRecordMap&) = delete;

  // The record of key, or null.
  Record* lookup(Key key) const { return map_.get(key); }
  // Stores the record for key; a record that key held before is deleted (unless it is the same).
  void insert(Key key, Record* record) {
    Record* previous = nullptr;
    if (map_.find(key, previous) && previous != record) delete previous;
    map_.insert(key, record);
  }
  // Takes key's entry out without deleting its record; false when key had none.
  bool remove(Key key) { return map_.remove(key); }
  // Deletes every record held, then goes back to 17 empty slots.
  void clear() {
    for (int slot = 0; slot < map_.capacity(); ++slot) {
      if (map_.isUsed(slot)) delete map_.valueAt(slot);
    }
    map_.clear();
  }
  int count() const { return map_.count(); }

private:
  QIROHashMap<Key, Record*> map_;
};

using QIROTVCacheMap = QIROTVRecordMap<Tv_BodyTag*, QIROTVBodyCache>;
using QIROTVShellCacheMap = QIROTVRecordMap<Tv_ShellTag*, QIROTVShellCache>;
