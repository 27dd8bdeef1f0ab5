#pragma once
// The open-addressing table behind QIROHashMap and QIROHashList. Callers see its slot order
// (walks and results built from them come in that order), so the probe, growth and removal rules
// below are fixed and must not be "improved". How the slots are stored and how the hash is
// reduced to a slot is free: each slot keeps its key, value and used flag together, so that a
// probe reads one cache line, and the remainder by the capacity is taken by multiplication.
// Keys compared by their bits (integers and pointers without an equality function) are also
// recorded in a SlotFinder, through which look-ups find their slot; insertions, removals and
// growth keep to the probe.
#include <cstdint>
#include <type_traits>
#include <utility>
#include <vector>

#include "qirobase/Gk_ErrMgr.h"
#include "qirobase/QIROHashTraits.h"
#include "qirobase/detail/SlotFinder.h"

namespace qirobase::detail {

// Value type of a table that stores keys only.
struct NoValue {};

// h mod n for every 32-bit h and n > 0, as one multiplication by a constant made once per n
// and the high half of a second one (Lemire, Kaser and Kurz, "Faster remainder by direct
// computation", 2019), instead of a division per look-up.
class SlotModulus {
public:
  explicit SlotModulus(std::uint32_t n = 1) : n_(n), magic_(UINT64_C(0xFFFFFFFFFFFFFFFF) / n + 1) {}
  std::uint32_t count() const { return n_; }
  std::uint32_t of(std::uint32_t h) const {
#if defined(__SIZEOF_INT128__)
    __extension__ using Wide = unsigned __int128;
    const std::uint64_t fraction = magic_ * h;
    return static_cast<std::uint32_t>((static_cast<Wide>(fraction) * n_) >> 64);
#else
    return h % n_;
#endif
  }

private:
  std::uint32_t n_;
  std::uint64_t magic_;
};

template <class K, class V>
class HashTable {
public:
  using HashFunction = std::uint32_t (*)(const K&);
  // Called as equal(searched key, stored key).
  using EqualFunction = bool (*)(const K&, const K&);

  static constexpr int kDefaultCapacity = 17;
  static constexpr float kDefaultLoadFactor = 0.75f;

  enum class OnPresent { Replace, Keep };

  // A capacity below 1 becomes the default; a load factor outside (0, 1] becomes 0.75, because a
  // larger one would let the table fill up and a probe never end.
  HashTable(int capacity, float loadFactor, HashFunction hash, EqualFunction equal)
      : hash_(hash),
        equal_(equal),
        loadFactor_(loadFactor > 0.0f && loadFactor <= 1.0f ? loadFactor : kDefaultLoadFactor),
        initialCapacity_(capacity > 0 ? capacity : kDefaultCapacity),
        indexed_(kPlainKeys && equal == nullptr) {
    allocate(initialCapacity_);
  }

  // True when the key was new. A present key keeps its slot; its value is replaced or kept.
  bool insert(const K& key, const V& value, OnPresent onPresent) {
    if (indexed_) finder_.prefetch(bitsOf(key));
    // The growth test comes before the probe, also for a key that turns out to be present.
    if (static_cast<float>(count_ + 1) > static_cast<float>(capacity()) * loadFactor_) {
      rebuild(capacity() * 2);
    }
    const Probe p = probe(key);
    if (p.found) {
      if (onPresent == OnPresent::Replace) slots_[p.slot].value = value;
      return false;
    }
    if (p.slot < 0) return false;  // unreachable with a load factor of at most 1
    store(p.slot, key, value);
    return true;
  }

  // The slot holding the key, or -1.
  int find(const K& key) const {
    if (indexed_) return findIndexed(key);
    const Probe p = probe(key);
    return p.found ? p.slot : -1;
  }

  // The value stored for the key, or null.
  const V* findValue(const K& key) const {
    const int slot = find(key);
    return slot >= 0 ? &slots_[static_cast<std::size_t>(slot)].value : nullptr;
  }

  // Empties the key's slot, then re-inserts every entry that follows it up to the next empty
  // slot, so that no entry of the probe run is cut off from its home slot.
  bool remove(const K& key) {
    const int slot = find(key);
    if (slot < 0) return false;
    release(slot);
    const int n = capacity();
    for (int i = (slot + 1) % n, visited = 0; slots_[i].used && visited < n; i = (i + 1) % n, ++visited) {
      K movedKey = std::move(slots_[i].key);
      V movedValue = std::move(slots_[i].value);
      release(i);  // a key the finder records is a plain value, still in the slot after the move
      const int target = probe(movedKey).slot;
      store(target, std::move(movedKey), std::move(movedValue));
    }
    return true;
  }

  // Back to the initial number of empty slots; stored keys and values are destroyed.
  void clear() {
    slots_.clear();
    allocate(initialCapacity_);
  }

  // Hands out the entry of the next used slot at or after the cursor and moves the cursor past
  // it; false, with the outputs unchanged, past the last slot.
  bool nextEntry(K& key, V* value) {
    for (; cursor_ >= 0 && cursor_ < capacity(); ++cursor_) {
      const Slot& s = slots_[cursor_];
      if (!s.used) continue;
      key = s.key;
      if (value) *value = s.value;
      ++cursor_;
      return true;
    }
    return false;
  }

  int count() const { return count_; }
  int capacity() const { return static_cast<int>(modulus_.count()); }
  float loadFactor() const { return loadFactor_; }
  int cursor() const { return cursor_; }
  void setCursor(int slot) { cursor_ = slot > 0 ? slot : 0; }
  HashFunction hashFunction() const { return hash_; }
  EqualFunction equalFunction() const { return equal_; }

  bool isUsed(int slot) const { return slot >= 0 && slot < capacity() && slots_[slot].used; }
  // An empty or out-of-range slot answers a default key or value; out of range is also reported
  // as an assertion.
  const K& keyAt(int slot) const {
    if (checkSlot(slot)) return slots_[slot].key;
    static const K emptyKey{};
    return emptyKey;
  }
  const V& valueAt(int slot) const {
    if (checkSlot(slot)) return slots_[slot].value;
    static const V emptyValue{};
    return emptyValue;
  }

private:
  struct Slot {
    K key{};
    V value{};
    bool used = false;
  };

  // Keys compared by plain == by default (integers, pointers).
  static constexpr bool kPlainKeys = std::is_integral_v<K> || std::is_pointer_v<K>;

  // The key's bits for the SlotFinder (integers and pointers only).
  static std::uint64_t bitsOf(const K& key) {
    if constexpr (std::is_pointer_v<K>) {
      return static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(key));
    } else if constexpr (std::is_same_v<K, bool>) {
      return key ? 1u : 0u;
    } else if constexpr (std::is_integral_v<K>) {
      return static_cast<std::uint64_t>(static_cast<std::make_unsigned_t<K>>(key));
    } else {
      return 0;
    }
  }

  int findIndexed(const K& key) const {
    if constexpr (kPlainKeys) {
      return finder_.find(bitsOf(key), [&](int slot) {
        return slots_[static_cast<std::size_t>(slot)].key == key;
      });
    } else {
      return -1;
    }
  }

  std::uint32_t hashOf(const K& key) const {
    return hash_ ? hash_(key) : QIROHashTraits<K>::hash(key);
  }

  // Where a probe for a key ends: the slot of an equal key (found) or the first empty slot; slot
  // -1 when the table is full and the key absent. Returned by value, so that a look-up keeps it
  // in registers.
  struct Probe {
    int slot;
    bool found;
  };

  // Linear probe from the hash modulo the capacity to the end of the slots, then from slot 0 up
  // to the start. It places every key, and finds keys that have an equality function. Most keys
  // sit in their home slot (seven in ten at the usual loads), so that test is inline and the
  // rest of the run is walked out of line.
  Probe probe(const K& key) const {
    const std::uint32_t start = modulus_.of(hashOf(key));
    if constexpr (kPlainKeys) {
      if (equal_ == nullptr) {
        const Slot& home = slots_[start];
        if (!home.used) return Probe{static_cast<int>(start), false};
        if (home.key == key) return Probe{static_cast<int>(start), true};
      }
    }
    return probeOnward(start, key);
  }

  [[gnu::noinline]] Probe probeOnward(std::uint32_t start, const K& key) const {
    if (equal_ != nullptr) return probeFrom(start, key, equal_);
    return probeFrom(start, key, [](const K& searched, const K& stored) {
      return QIROHashTraits<K>::equal(searched, stored);
    });
  }

  template <class Equal>
  Probe probeFrom(std::uint32_t start, const K& key, Equal&& equal) const {
    const std::uint32_t n = modulus_.count();
    const Slot* slots = slots_.data();
    for (std::uint32_t i = start; i < n; ++i) {
      if (!slots[i].used) return Probe{static_cast<int>(i), false};
      if (equal(key, slots[i].key)) return Probe{static_cast<int>(i), true};
    }
    for (std::uint32_t i = 0; i < start; ++i) {
      if (!slots[i].used) return Probe{static_cast<int>(i), false};
      if (equal(key, slots[i].key)) return Probe{static_cast<int>(i), true};
    }
    return Probe{-1, false};
  }

  template <class KeyArg, class ValueArg>
  void store(int slot, KeyArg&& key, ValueArg&& value) {
    Slot& s = slots_[slot];
    s.key = std::forward<KeyArg>(key);
    s.value = std::forward<ValueArg>(value);
    s.used = true;
    ++count_;
    if (indexed_ && !finder_.insert(bitsOf(s.key), slot)) refillFinder();
  }

  // Default values in an empty slot, so that the table holds no reference through it.
  void release(int slot) {
    Slot& s = slots_[slot];
    if (indexed_) finder_.erase(bitsOf(s.key), slot);
    s.key = K();
    s.value = V();
    s.used = false;
    --count_;
  }

  void allocate(int n) {
    slots_.assign(static_cast<std::size_t>(n), Slot{});
    modulus_ = SlotModulus(static_cast<std::uint32_t>(n));
    count_ = 0;
    if (indexed_) finder_.reset(static_cast<std::uint32_t>(n));
  }

  // A finder left with too few free entries by removals is made again from the slots.
  void refillFinder() {
    finder_.reset(modulus_.count());
    for (std::size_t i = 0; i < slots_.size(); ++i) {
      if (slots_[i].used) finder_.insert(bitsOf(slots_[i].key), static_cast<int>(i));
    }
  }

  // Every used slot of the old table, in slot order, goes into the new one by the insertion
  // rule; the order decides which of two colliding keys gets the home slot.
  void rebuild(int n) {
    std::vector<Slot> old = std::move(slots_);
    slots_ = std::vector<Slot>();
    allocate(n);
    for (std::size_t i = 0; i < old.size(); ++i) {
      // The finder's entries land all over it: its lines are asked for a few entries ahead.
      if (indexed_ && i + kLookAhead < old.size() && old[i + kLookAhead].used) {
        finder_.prefetch(bitsOf(old[i + kLookAhead].key));
      }
      Slot& s = old[i];
      if (!s.used) continue;
      const int slot = probe(s.key).slot;
      store(slot, std::move(s.key), std::move(s.value));
    }
  }
  static constexpr std::size_t kLookAhead = 8;

  bool checkSlot(int slot) const {
    if (slot >= 0 && slot < capacity()) return true;
    Gk_ErrMgr::doAssert("HashTable", __LINE__);
    return false;
  }

  std::vector<Slot> slots_;
  SlotModulus modulus_;
  HashFunction hash_ = nullptr;
  EqualFunction equal_ = nullptr;
  float loadFactor_ = kDefaultLoadFactor;
  int count_ = 0;
  int cursor_ = 0;
  int initialCapacity_ = kDefaultCapacity;
  bool indexed_ = false;
  SlotFinder finder_;
};

}  // namespace qirobase::detail
