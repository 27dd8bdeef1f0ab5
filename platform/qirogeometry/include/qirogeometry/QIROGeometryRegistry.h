#pragma once
// The process-wide index of the framework geometry objects that are alive, by persistent
// identifier, through which a geometry exporter turns the native pointer of a geometry
// identifier (the object's persistent identifier) back into the object. Framework curves and
// surfaces (QIROCurve3D, QIROCurve2D, Gk_Surface3) enter the index when they are made and leave
// it when they are destroyed; points enter it only when their holder registers them, and stay
// (held) until it unregisters them. Several live objects may share an identifier (framework
// objects over the same native geometry); a lookup answers the most recent one. The index is
// locked; an object must not be released on one thread while another looks it up.
#include <cstdint>

#include "qirogeometry/qirogeometry_export.h"

class Gk_Surface3;
class Gk_Surface3Handle;
class QIROCurve2D;
class QIROCurve2DHandle;
class QIROCurve3D;
class QIROCurve3DHandle;
class QIROPoint3D;
class QIROPoint3DHandle;

class QIROGEOMETRY_EXPORT QIROGeometryRegistry {
public:
  // The live object with that persistent identifier, or an empty handle (always for 0).
  static QIROCurve3DHandle FindCurve3D(std::uint32_t identifier);
  static QIROCurve2DHandle FindCurve2D(std::uint32_t identifier);
  static Gk_Surface3Handle FindSurface3(std::uint32_t identifier);

  // Points are named by their address. Registering keeps the point alive until it is
  // unregistered; registering a point twice keeps one entry. Null handles are ignored.
  static void RegisterPoint(const QIROPoint3DHandle& point);
  static void UnregisterPoint(const QIROPoint3D* point);
  // The registered point at `address`, or an empty handle; any other address, bogus ones
  // included, is only compared, never read.
  static QIROPoint3DHandle FindPoint(const void* address);

  // A new persistent identifier for a framework geometry object; never 0, and never one that a
  // live object in the index carries. Identifiers count down from the top of the 32-bit range.
  static std::uint32_t NewPersistentIdentifier();

private:
  friend class QIROCurve3D;
  friend class QIROCurve2D;
  friend class Gk_Surface3;

  static void Add(QIROCurve3D* curve, std::uint32_t identifier);
  static void Remove(QIROCurve3D* curve, std::uint32_t identifier);
  static void Add(QIROCurve2D* curve, std::uint32_t identifier);
  static void Remove(QIROCurve2D* curve, std::uint32_t identifier);
  static void Add(Gk_Surface3* surface, std::uint32_t identifier);
  static void Remove(Gk_Surface3* surface, std::uint32_t identifier);
};
