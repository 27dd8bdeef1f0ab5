#pragma once
// The registry behind the body creators: a catalogue maps the key of a source entity to an item
// holding what was made for it, and makes that item on the first request for the key, so that
// one source entity yields exactly one result however often it is reached. A new entry (a pair)
// is inserted before it connects itself to its neighbours, so a request for the same key made
// while it connects finds the entry that is being built.
//
// Keys, items and pairs are reference counted and held through handles; a catalogue keeps the
// key and item handles of its entries and never deletes what the items stand for. The map is the
// framework's open hash map (17 slots, load factor 0.75, linear probing, doubling) over the keys'
// own hash and equality. Used on one thread.
#include <cstdint>

#include "qirobase/QIROHandle.h"
#include "qirobase/QIROHashMap.h"
#include "qirobase/QIROItem.h"
#include "qirobase/QIROReferenceCount.h"
#include "qiroovrel/QIROIdentifier.h"
#include "xtorv2k/xtorv2k_export.h"

class ENTITY;

// A registry key: equal keys name one entry.
class XTORV2K_EXPORT Key : public QIROReferenceCount {
public:
  ~Key() override;
  virtual bool IsEqual(const Key& other) const = 0;
  // A key that does not say otherwise hashes to 0xFFFFFFFF.
  virtual std::uint32_t Hash() const;
};

class XTORV2K_EXPORT KeyHandle : public QIROHandle<Key> {
public:
  KeyHandle() = default;
  explicit KeyHandle(Key* key) : QIROHandle<Key>(key) {}
};

// Catalogue maps hash and compare their keys through the keys themselves; a handle without key
// hashes as a key that says nothing and equals only another handle without key.
template <>
struct QIROHashTraits<KeyHandle> {
  static std::uint32_t hash(const KeyHandle& key) {
    return key.IsValid() ? key->Hash() : 0xFFFFFFFFu;
  }
  static bool equal(const KeyHandle& searched, const KeyHandle& stored) {
    if (!searched.IsValid() || !stored.IsValid()) return searched.IsValid() == stored.IsValid();
    return searched->IsEqual(*stored);
  }
};

// The key of a source identifier: equal when the identifiers name the same native object, hashed
// by the framework's mix of the native pointer's two 32-bit halves.
class XTORV2K_EXPORT QIROIdentifierKey : public Key {
public:
  explicit QIROIdentifierKey(const QIROIdentifier& identifier);
  ~QIROIdentifierKey() override;

  const QIROIdentifier& GetIdentifier() const { return identifier_; }
  // False for a key of another kind.
  bool IsEqual(const Key& other) const override;
  std::uint32_t Hash() const override;

private:
  QIROIdentifier identifier_;
};

// The item of the kernel catalogues: one kernel entity (or none), never owned.
class XTORV2K_EXPORT TorvValue : public QIROItem {
public:
  explicit TorvValue(ENTITY* entity = nullptr) : entity_(entity) {}
  ~TorvValue() override;

  ENTITY* GetEntity() const { return entity_; }

private:
  ENTITY* entity_;
};

class XTORV2K_EXPORT QIROCatalogue {
public:
  // One entry: its key and its item. The catalogue's own pair does nothing when asked to
  // connect or to attach geometry; the kinds of entry that build something say what they do.
  class XTORV2K_EXPORT Pair : public QIROReferenceCount {
  public:
    Pair(KeyHandle key, QIROItemHandle item);
    ~Pair() override;

    // Called once, right after the entry was inserted.
    virtual void Connect();
    // Called by the second pass of the creators.
    virtual void AttachGeometry();

    const KeyHandle& GetKey() const { return key_; }
    const QIROItemHandle& GetItem() const { return item_; }

  protected:
    KeyHandle key_;
    QIROItemHandle item_;
  };

  class XTORV2K_EXPORT PairHandle : public QIROHandle<Pair> {
  public:
    PairHandle() = default;
    explicit PairHandle(Pair* pair) : QIROHandle<Pair>(pair) {}
  };

  QIROCatalogue();
  QIROCatalogue(const QIROCatalogue&) = delete;
  QIROCatalogue& operator=(const QIROCatalogue&) = delete;

  // A plain pair over the key and item, made nothing and connected nothing.
  virtual void MakePair(PairHandle& out, KeyHandle key, QIROItemHandle item);
  // The kind's new pair over the key, written to out; nothing written when the kind makes none.
  virtual void CreatePair(Pair*& out, KeyHandle key) = 0;
  // Releases the handles of every entry; what the items stand for stays.
  virtual ~QIROCatalogue();

  // The entry of the key: found, a plain pair over the stored item; absent, the kind's new pair,
  // inserted and then connected. An empty handle when the kind makes no pair.
  PairHandle GetPair(KeyHandle key);
  // The item of GetPair's pair, or an empty handle.
  QIROItemHandle GetItem(KeyHandle key);

  // The entries, for find-only lookups and slot-order walks (the walks set the cursor).
  QIROHashMap<KeyHandle, QIROItemHandle>& GetMap() { return map_; }
  const QIROHashMap<KeyHandle, QIROItemHandle>& GetMap() const { return map_; }

private:
  QIROHashMap<KeyHandle, QIROItemHandle> map_;
};
