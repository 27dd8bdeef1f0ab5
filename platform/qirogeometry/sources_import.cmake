# What consumers of B-spline definitions need before they build kernel splines of them: tangent
# continuity at knots and seams, coincidence and closure repairs, cutting to a domain, weights and
# boundary rows of nets.
list(APPEND QIROGEOMETRY_SOURCES
  src/QIROBSplineDiscUtil3D.cpp
  src/Gk_SplineUtil.cpp
  src/QIROBSplineSplitUtilWeight2D.cpp
  src/Gk_BSplNetDiscUtil.cpp
  src/Gk_PolygonUtil.cpp
  src/QIROPolynetUtil.cpp
)
