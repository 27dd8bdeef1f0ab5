#pragma once
// Native identifiers of kernel entities, as framework identifiers carry them, and the way back.
// The native identifier is the entity's own address; turning it back goes through the kernel's
// live-entity registry, so an identifier of an entity that was deleted (or any pointer that never
// named an entity) gives null instead of a dangling entity. Thread safe.
#include "qirotorvbase/qirotorvbase_export.h"

class ENTITY;
class HISTORY_STREAM;

class QIROTORVBASE_EXPORT QIROTorvEntityUtils {
public:
  // The native identifier of a live entity; null for a null or dead one.
  static void* GetIdentifier(const ENTITY* entity);
  // The live entity that native names, else null. With a history stream, only an entity made in
  // that stream counts (null for one of another stream); without, any live entity.
  static ENTITY* GetEntity(const void* native, const HISTORY_STREAM* stream = nullptr);
};
