/*
 * Names an entity by native pointer, type and representation, and turns it into another pointer
 * through an optional cast object.
 */
#include "qiroovrel/QIROIdentifier.h"

QIROIdentifier::QIROIdentifier() = default;

QIROIdentifier::QIROIdentifier(void* nativePointer, int type, QIRORepresentation* representation,
                               const QIROString& typeName, const QIROIdentifierCastHandle& cast)
    : nativePointer_(nativePointer),
      type_(type),
      representation_(representation),
      typeName_(typeName),
      cast_(cast) {}

void* QIROIdentifier::Cast() const {
  // Without a cast the answer is null, not the raw native pointer.
  if (!cast_.IsValid()) return nullptr;
  return (*cast_.Get())(*this);
}
