#pragma once
// The kernel-entity layer of the registry: a catalogue owned by a body creator, whose entries
// hold the kernel entities made for source identifiers, and the base of their pairs, which reach
// the creator, its source exporter, its import context and its importer through the catalogue.
// A pair makes its entity empty when it is created and connects it to its neighbours by asking
// the source and the creator; geometry comes in the creator's second pass. Used on the thread of
// the import.
#include "qirobase/QIROHandle.h"
#include "representation/QIROCatalogue.h"
#include "xtorv2k/xtorv2k_export.h"

class APOINT;
class ENTITY;
class QIROBRepExporter;
class QIROIdentifier;
class QIROTorvBRepCreator;

class XTORV2K_EXPORT QIROTorvEntityCatalogue : public QIROCatalogue {
public:
  explicit QIROTorvEntityCatalogue(QIROTorvBRepCreator* owner = nullptr);
  ~QIROTorvEntityCatalogue() override;

  void SetCreator(QIROTorvBRepCreator* owner) { owner_ = owner; }
  QIROTorvBRepCreator* GetCreator() const { return owner_; }
  // The owner's source exporter; null without an owner.
  QIROBRepExporter* GetExporter() const;

  // The kernel entity of the identifier, made (and connected) when the catalogue has none yet;
  // null when the kind makes no entry or the entry holds no entity.
  ENTITY* GetEntity(const QIROIdentifier& source);
  // The kernel entity of the identifier when the catalogue holds one; nothing is made.
  ENTITY* FindEntity(const QIROIdentifier& source) const;

  // The identifier of an entry's key, and the entity of an entry's item (null for an empty one).
  static const QIROIdentifier& SourceOf(const KeyHandle& key);
  static ENTITY* EntityOf(const QIROItemHandle& item);

  // Calls visit(source, key, item) for every entry in slot order, through the map's cursor.
  template <class Visit>
  void VisitEntries(Visit visit) {
    KeyHandle key;
    QIROItemHandle item;
    GetMap().setCursor(0);
    while (GetMap().nextEntry(key, item)) visit(SourceOf(key), key, item);
  }

private:
  QIROTorvBRepCreator* owner_;
};

class XTORV2K_EXPORT QIROTorvEntityPair : public QIROCatalogue::Pair {
public:
  QIROTorvEntityPair(KeyHandle key, QIROItemHandle item, QIROTorvEntityCatalogue* catalogue);
  ~QIROTorvEntityPair() override;

  // The catalogue's owner and its source exporter; null without a catalogue.
  QIROTorvBRepCreator* GetCreator() const;
  QIROBRepExporter* GetExporter() const;

protected:
  // The source identifier of the key, and the kernel entity of the item (null for none).
  const QIROIdentifier& Source() const;
  ENTITY* Entity() const;
  // A new kernel point at the position the source gives the key's vertex, in target units; null
  // when the source has no geometry exporter. Coordinates that are not numbers fail the
  // enclosing kernel block, with a warning: no vertex can stand there.
  APOINT* SourcePoint() const;

  QIROTorvEntityCatalogue* catalogue_;
};

class EDGE;

// Gives the edge the range of its curve from low to high: the kernel keeps an edge's range along
// the edge, so a reversed edge stores the negated interval.
XTORV2K_EXPORT void SetEdgeCurveRange(EDGE* edge, double low, double high);

// A new item holding a new kernel entity of the kind, made with its default constructor (null
// when the allocation fails).
template <class Entity>
QIROItemHandle NewEntityItem() {
  return QIROItemHandle(new TorvValue(new Entity()));
}
