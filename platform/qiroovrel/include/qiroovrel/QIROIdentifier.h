#pragma once
// The framework's name for one entity or geometry object of a representation: the native pointer
// of the object, the framework type of the answer (a B-rep, geometry or document-feature type
// constant), the representation that made it, the native type text and a cast back to the
// object. Identifiers are plain values; copies share the cast.
#include <cstdint>

#include "qirobase/QIROHashTraits.h"
#include "qirobase/QIROString.h"
#include "qiroovrel/QIROIdentifierCastHandle.h"
#include "qiroovrel/qiroovrel_export.h"

class QIRORepresentation;

class QIROOVREL_EXPORT QIROIdentifier {
public:
  // The invalid identifier: no native pointer, type 0, no representation, no cast.
  QIROIdentifier();
  QIROIdentifier(void* nativePointer, int type, QIRORepresentation* representation,
                 const QIROString& typeName, const QIROIdentifierCastHandle& cast);

  // An identifier is valid when it carries a native pointer.
  bool IsValid() const { return nativePointer_ != nullptr; }

  void* GetNativePointer() const { return nativePointer_; }
  void SetNativePointer(void* nativePointer) { nativePointer_ = nativePointer; }
  int GetType() const { return type_; }
  void SetType(int type) { type_ = type; }
  QIRORepresentation* GetRepresentation() const { return representation_; }
  void SetRepresentation(QIRORepresentation* representation) { representation_ = representation; }
  const QIROString& GetTypeName() const { return typeName_; }
  void SetTypeName(const QIROString& typeName) { typeName_ = typeName; }
  const QIROIdentifierCastHandle& GetCastHandle() const { return cast_; }
  void SetCastHandle(const QIROIdentifierCastHandle& cast) { cast_ = cast; }

  // The object the cast finds for this identifier; null without a cast.
  void* Cast() const;

  // Identifiers name the same object when their native pointers are equal, whatever their type,
  // representation, type text or cast.
  bool operator==(const QIROIdentifier& other) const {
    return nativePointer_ == other.nativePointer_;
  }
  bool operator!=(const QIROIdentifier& other) const { return !(*this == other); }

private:
  void* nativePointer_ = nullptr;
  int type_ = 0;
  QIRORepresentation* representation_ = nullptr;
  QIROString typeName_;
  QIROIdentifierCastHandle cast_;
};

// Hash containers keyed by identifiers hash and compare the native pointer alone.
template <>
struct QIROHashTraits<QIROIdentifier> {
  static std::uint32_t hash(const QIROIdentifier& key) {
    return QIROPointerHash(key.GetNativePointer());
  }
  static bool equal(const QIROIdentifier& searched, const QIROIdentifier& stored) {
    return searched == stored;
  }
};
