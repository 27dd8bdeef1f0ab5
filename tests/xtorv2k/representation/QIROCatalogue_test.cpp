// The registry of the body creators: the identifier key's hash, find-or-create with a single
// connect, lookups across growth and wrapped probe runs.
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "representation/QIROCatalogue.h"

namespace {

// Exercises the catalogue with invented addresses and a derived class that counts creations and
// connections. A request looks its key up in the map; on a miss CreatePair supplies a pair, whose
// item is stored before Connect runs, and later requests for an equal key get the stored item. The
// addresses are only hashed and compared, never dereferenced, so any integer serves, and the
// collision test picks its keys by their hash.
QIROIdentifier identifierAt(std::uintptr_t native) {
  QIROIdentifier id;
  id.SetNativePointer(reinterpret_cast<void*>(native));
  return id;
}

// Makes a new key object on each call, so a lookup can succeed only through Hash and IsEqual, not
// because the same key object came back.
KeyHandle keyAt(std::uintptr_t native) { return KeyHandle(new QIROIdentifierKey(identifierAt(native))); }

// A catalogue whose pairs count what they are asked and whose items carry no entity; a pair may
// ask its catalogue again for a key while it connects.
class CountingCatalogue : public QIROCatalogue {
public:
  struct CountingPair : Pair {
    CountingPair(KeyHandle key, CountingCatalogue* owner)
        : Pair(std::move(key), QIROItemHandle(new TorvValue())), owner_(owner) {}
    void Connect() override {
      ++owner_->connects;
      if (owner_->askAgain.IsValid()) {
        KeyHandle again = owner_->askAgain;
        // Cleared before the nested request. If that request missed and connected a new pair, a
        // key still set here would make Connect ask again without end.
        owner_->askAgain = KeyHandle();
        owner_->reachedWhileConnecting = owner_->GetItem(again);
      }
    }
    CountingCatalogue* owner_;
  };

  void CreatePair(Pair*& out, KeyHandle key) override {
    // Counted even when no pair is made; out then keeps the value the caller gave it.
    ++creates;
    if (makesPairs) out = new CountingPair(std::move(key), this);
  }

  bool makesPairs = true;
  int creates = 0;
  int connects = 0;
  KeyHandle askAgain;
  QIROItemHandle reachedWhileConnecting;
};

// The first pointer-sized values (multiples of 8 from start) whose key starts its probe at slot.
std::vector<std::uintptr_t> nativesStartingAt(std::uint32_t slot, std::uint32_t capacity, int count,
                                              std::uintptr_t start = 0x1000) {
  std::vector<std::uintptr_t> found;
  // Ends only when count values are found, so slot must be below capacity. The search is
  // deterministic and ascending: asking for three values returns the same first two as asking for
  // two.
  for (std::uintptr_t p = start; static_cast<int>(found.size()) < count; p += 8) {
    if (QIROIdentifierKey(identifierAt(p)).Hash() % capacity == slot) found.push_back(p);
  }
  return found;
}

TEST(QIROIdentifierKey, HashesTheNativePointerByTheFrameworkMix) {
  struct HashCase {
    std::uintptr_t native;
    std::uint32_t hash;
    std::uint32_t slotOf17;
  };
  // The slots can be checked by hand: 16 is -1 modulo 17, so hex digits are summed from the right
  // with alternating signs. 0x5556FB39 gives 9 - 3 + 11 - 15 + 6 - 5 + 5 - 5 = 3.
  const HashCase cases[] = {{0, 0, 0}, {0x1000, 0x5556FB39u, 3}, {0x12345678, 0x5EF5D150u, 16}};
  for (const HashCase& c : cases) {
    SCOPED_TRACE(c.native);
    const QIROIdentifierKey key(identifierAt(c.native));
    EXPECT_EQ(key.Hash(), c.hash);
    EXPECT_EQ(key.Hash() % 17u, c.slotOf17);
  }
}

TEST(QIROIdentifierKey, EqualsKeysOfTheSameNativeObjectOnly) {
  QIROIdentifier typed = identifierAt(0x2000);
  typed.SetType(5);
  typed.SetTypeName(QIROString("Face"));
  // Type and type name differ but take no part in equality; the native pointer alone decides.
  EXPECT_TRUE(QIROIdentifierKey(typed).IsEqual(QIROIdentifierKey(identifierAt(0x2000))));
  EXPECT_FALSE(QIROIdentifierKey(typed).IsEqual(QIROIdentifierKey(identifierAt(0x2008))));
  struct OtherKey : Key {
    bool IsEqual(const Key&) const override { return true; }
  };
  // OtherKey calls itself equal to anything, yet the identifier key must refuse a key of another
  // class.
  EXPECT_FALSE(QIROIdentifierKey(typed).IsEqual(OtherKey()));
  EXPECT_EQ(OtherKey().Hash(), 0xFFFFFFFFu);
}

TEST(QIROCatalogue, SecondRequestFindsTheEntryWithoutMakingOrConnectingAgain) {
  CountingCatalogue catalogue;
  const QIROItemHandle first = catalogue.GetItem(keyAt(0x3000));
  const QIROItemHandle second = catalogue.GetItem(keyAt(0x3000));
  EXPECT_TRUE(first.IsValid());
  EXPECT_EQ(first.Get(), second.Get());
  EXPECT_EQ(catalogue.creates, 1);
  EXPECT_EQ(catalogue.connects, 1);
  EXPECT_EQ(catalogue.GetMap().count(), 1);
  // The second answer is a plain pair over the stored item.
  const QIROCatalogue::PairHandle pair = catalogue.GetPair(keyAt(0x3000));
  EXPECT_EQ(dynamic_cast<const CountingCatalogue::CountingPair*>(pair.Get()), nullptr);
  EXPECT_EQ(pair->GetItem().Get(), first.Get());
}

TEST(QIROCatalogue, KeyAskedForWhileItsEntryConnectsIsFoundThere) {
  CountingCatalogue catalogue;
  catalogue.askAgain = keyAt(0x4000);
  const QIROItemHandle item = catalogue.GetItem(keyAt(0x4000));
  // The entry has to be in the map before Connect runs. Otherwise the nested request would miss
  // and create a second pair, and both counters would read 2.
  EXPECT_EQ(catalogue.reachedWhileConnecting.Get(), item.Get());
  EXPECT_EQ(catalogue.creates, 1);
  EXPECT_EQ(catalogue.connects, 1);
}

TEST(QIROCatalogue, KindThatMakesNoPairAnswersEmptyAndStoresNothing) {
  CountingCatalogue catalogue;
  catalogue.makesPairs = false;
  EXPECT_FALSE(catalogue.GetPair(keyAt(0x5000)).IsValid());
  EXPECT_FALSE(catalogue.GetItem(keyAt(0x5000)).IsValid());
  EXPECT_EQ(catalogue.GetMap().count(), 0);
  EXPECT_EQ(catalogue.connects, 0);
}

TEST(QIROCatalogue, EntriesStayFindableWhenTheMapGrows) {
  struct GrowthCase {
    int keys;
    int capacity;
  };
  // The capacity doubles from 17 to 34 to 68. The counts fit a fill limit of three quarters: 12.75
  // of 17 slots lets 12 keys stay and the 13th grow the map, and 25.5 of 34 does the same for 25
  // and 26.
  const GrowthCase cases[] = {{12, 17}, {13, 34}, {25, 34}, {26, 68}};
  for (const GrowthCase& c : cases) {
    SCOPED_TRACE(c.keys);
    CountingCatalogue catalogue;
    std::vector<QIROItemHandle> items;
    for (int i = 0; i < c.keys; ++i) items.push_back(catalogue.GetItem(keyAt(0x10000 + 16 * i)));
    EXPECT_EQ(catalogue.GetMap().capacity(), c.capacity);
    for (int i = 0; i < c.keys; ++i) {
      // A start slot is the hash modulo the capacity, so growth moves entries; each key must still
      // lead to the item it first got.
      EXPECT_EQ(catalogue.GetMap().get(keyAt(0x10000 + 16 * i)).Get(), items[static_cast<std::size_t>(i)].Get());
    }
    EXPECT_EQ(catalogue.creates, c.keys);
  }
}

TEST(QIROCatalogue, RunWrappingPastTheLastSlotIsProbedFromSlotZero) {
  CountingCatalogue catalogue;
  // Both keys start at slot 16, the last of 17. The first takes it and the second wraps to slot 0,
  // leaving slot 1 empty to end the search for a third such key.
  const std::vector<std::uintptr_t> last = nativesStartingAt(16, 17, 2);
  const QIROItemHandle first = catalogue.GetItem(keyAt(last[0]));
  const QIROItemHandle wrapped = catalogue.GetItem(keyAt(last[1]));
  EXPECT_TRUE(catalogue.GetMap().isUsed(16));
  EXPECT_TRUE(catalogue.GetMap().isUsed(0));
  EXPECT_EQ(catalogue.GetMap().get(keyAt(last[1])).Get(), wrapped.Get());
  EXPECT_EQ(catalogue.GetMap().get(keyAt(last[0])).Get(), first.Get());
  // A key of the same start slot that was never stored stops at the first empty slot.
  EXPECT_FALSE(catalogue.GetMap().get(keyAt(nativesStartingAt(16, 17, 3)[2])).IsValid());
}

}  // namespace
