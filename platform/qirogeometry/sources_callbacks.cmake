# Receivers of curve and surface definitions.
list(APPEND QIROGEOMETRY_SOURCES
  src/QIROCurveCallback3D.cpp
  src/QIROCurveCallback2D.cpp
  src/Gk_SurfaceCallback3.cpp
)
