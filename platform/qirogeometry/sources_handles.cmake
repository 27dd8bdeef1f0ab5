# Curve and surface base classes, the framework geometry objects and their registry,
# derivatives and approximation records, and the framework's own line and plane.
list(APPEND QIROGEOMETRY_SOURCES
  src/QIROCurveDerivatives3D.cpp
  src/QIROCurveDerivatives2D.cpp
  src/Gk_Flat3.cpp
  src/Gk_SurfacePole.cpp
  src/Gk_ApproxInfo.cpp
  src/Gk_SurfApproxInfo.cpp
  src/QIROStreamFormatter.cpp
  src/QIROBaseCurve3D.cpp
  src/QIROBaseCurve2D.cpp
  src/Gk_BaseSurface3.cpp
  src/QIROGeometryRegistry.cpp
  src/QIROCurve3D.cpp
  src/QIROCurve2D.cpp
  src/Gk_Surface3.cpp
  src/QIROLine3D.cpp
  src/Gk_Plane3.cpp
)
