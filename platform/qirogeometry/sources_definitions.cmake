# Exact curve and surface definitions, B-spline data and nets, kind constants.
list(APPEND QIROGEOMETRY_SOURCES
  src/QIROLineDef3D.cpp
  src/QIROEllipseDef3D.cpp
  src/QIROBSplineDef.cpp
  src/QIROBSplineDef3D.cpp
  src/QIROBSplineDef2D.cpp
  src/QIROBSCurveDef3D.cpp
  src/QIROBSCurveDef2D.cpp
  src/QIROSPCurveDef3D.cpp
  src/QIROIntersectionCurveDef3D.cpp
  src/QIROBSplineNetDef3D.cpp
  src/Gk_BSSurface3Def.cpp
  src/Gk_Plane3Def.cpp
  src/Gk_Ellipsoid3Def.cpp
  src/Gk_Cone3Def.cpp
  src/Gk_Torus3Def.cpp
  src/Gk_SpunSurface3Def.cpp
  src/Gk_SweptSurface3Def.cpp
  src/Gk_OffsetSurface3Def.cpp
)
