/*
 * Resolves a key to a pair, and through it to an item: GetItem asks GetPair, which wraps an item
 * already in map_ in a plain pair or has the derived kind's CreatePair build a new entry. The
 * pairs themselves are not stored, so a later hit gets a fresh plain pair whose Connect and
 * AttachGeometry do nothing.
 */
#include "representation/QIROCatalogue.h"

#include <utility>

#include "qirobase/QIROHashTraits.h"

Key::~Key() = default;

std::uint32_t Key::Hash() const { return 0xFFFFFFFFu; }

QIROIdentifierKey::QIROIdentifierKey(const QIROIdentifier& identifier) : identifier_(identifier) {}

QIROIdentifierKey::~QIROIdentifierKey() = default;

bool QIROIdentifierKey::IsEqual(const Key& other) const {
  const auto* key = dynamic_cast<const QIROIdentifierKey*>(&other);
  return key != nullptr && identifier_ == key->identifier_;
}

std::uint32_t QIROIdentifierKey::Hash() const {
  return QIROPointerHash(identifier_.GetNativePointer());
}

TorvValue::~TorvValue() = default;

QIROCatalogue::Pair::Pair(KeyHandle key, QIROItemHandle item)
    : key_(std::move(key)), item_(std::move(item)) {}

QIROCatalogue::Pair::~Pair() = default;

void QIROCatalogue::Pair::Connect() {}

void QIROCatalogue::Pair::AttachGeometry() {}

QIROCatalogue::QIROCatalogue() = default;

QIROCatalogue::~QIROCatalogue() = default;

void QIROCatalogue::MakePair(PairHandle& out, KeyHandle key, QIROItemHandle item) {
  out = PairHandle(new Pair(std::move(key), std::move(item)));
}

QIROCatalogue::PairHandle QIROCatalogue::GetPair(KeyHandle key) {
  PairHandle out;
  QIROItemHandle stored;
  if (map_.find(key, stored)) {
    MakePair(out, key, stored);
    return out;
  }
  Pair* made = nullptr;
  CreatePair(made, key);
  if (made == nullptr) return out;
  // The handle holds the pair from here on, so nothing that Connect does can let it go.
  out = PairHandle(made);
  // The entry goes in under the key the new pair carries, not the one requested, so CreatePair has
  // to give its pair an equal key for the next request to hit.
  map_.insertIfAbsent(made->GetKey(), made->GetItem());
  made->Connect();
  return out;
}

QIROItemHandle QIROCatalogue::GetItem(KeyHandle key) {
  const PairHandle pair = GetPair(std::move(key));
  return pair.IsValid() ? pair->GetItem() : QIROItemHandle();
}
