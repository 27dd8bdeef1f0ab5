#pragma once
// QIROTorvAliasAttributeImporter: carries the aliases of source objects over to the kernel
// entities made from them. ImportAttributes records on a new entity the source object it came
// from (the attribute "entity source") and then writes each non-empty alias that the source's
// attribute exporter gives for that object as an "ATTRIB_XTORV_ALIAS" attribute. It does nothing
// unless the framework option XTorv_UseAttributeImporter was on when it was made; TransferAliases
// works whatever the option says. The attribute exporter is borrowed. Used on one thread.
#include "qirobase/VELIResult.h"
#include "qiroovrel/QIROIdentifier.h"
#include "xtorv2k/xtorv2k_export.h"

class ENTITY;
class QIROAttributeExporter;

class XTORV2K_EXPORT QIROTorvAliasAttributeImporter {
public:
  QIROTorvAliasAttributeImporter();
  QIROTorvAliasAttributeImporter(const QIROTorvAliasAttributeImporter&) = delete;
  QIROTorvAliasAttributeImporter& operator=(const QIROTorvAliasAttributeImporter&) = delete;
  virtual ~QIROTorvAliasAttributeImporter();

  // Reads XTorv_UseAttributeImporter: disabled unless it is on; an absent option changes
  // nothing. 0.
  VELIResult ReadOptions();
  // 0x1000001 for null, else 0.
  VELIResult SetAttributeExporter(QIROAttributeExporter* exporter);
  // The context handed to every alias query. 0.
  VELIResult SetContextIdentifier(const QIROIdentifier& context);
  // The entity is target's native object. Disabled: nothing, 0. Otherwise the record and the
  // aliases; the answer is 0x1000001 combined with that of TransferAliases (it reports failure).
  VELIResult ImportAttributes(const QIROIdentifier& source, const QIROIdentifier& target);
  // Records the source object's native pointer on the entity: 0, or 0x1000001 when there is no
  // attribute exporter or it gives no pointer.
  VELIResult AttachSourceObject(const QIROIdentifier& source, ENTITY* entity);
  // The aliases of the entity's recorded source object onto the entity; nothing without an
  // attribute exporter, an entity, a record or an answer. Always 0.
  VELIResult TransferAliases(ENTITY* entity);

  bool IsDisabled() const { return disabled_; }

private:
  QIROAttributeExporter* attributes_ = nullptr;
  QIROIdentifier source_;
  QIROIdentifier context_;
  bool disabled_ = true;
};
