#pragma once
// A representation type of the framework, named by its text ("BRep", "Assembly", ...). A plain
// value that refers to static text; the named types below are constants, usable during static
// initialisation of any library.
#include "qiroovrel/qiroovrel_export.h"

class QIROOVREL_EXPORT QIRORepType {
public:
  constexpr QIRORepType() = default;  // no type (the empty name)
  // `name` must outlive the value; representation types name string literals.
  constexpr explicit QIRORepType(const char* name) : name_(name) {}

  const char* GetName() const { return name_ != nullptr ? name_ : ""; }
  bool IsNull() const;

  // Types are equal when their names are equal texts.
  bool operator==(const QIRORepType& other) const;
  bool operator!=(const QIRORepType& other) const { return !(*this == other); }

private:
  const char* name_ = nullptr;
};

inline constexpr QIRORepType QIRORepTypeBRep{"BRep"};
inline constexpr QIRORepType QIRORepTypeAssembly{"Assembly"};
inline constexpr QIRORepType QIRORepTypeVisualization{"Visualization"};
inline constexpr QIRORepType QIRORepTypeMesh{"Mesh"};
inline constexpr QIRORepType QIRORepTypePMI{"PMI"};
inline constexpr QIRORepType QIRORepTypeManufacturing{"Manufacturing"};
inline constexpr QIRORepType QIRORepTypeDocumentFeature{"DocumentFeature"};
inline constexpr QIRORepType QIRORepTypeHeader{"Header"};
inline constexpr QIRORepType QIRORepTypeGeometry{"Geometry"};
