# representation/ sources of the geometry import: the default geometry importer and the curve,
# parameter-curve and surface importers.
list(APPEND XTORV2K_SOURCES
  representation/QIROTorvGeometryImporter.cpp
  representation/QIROTorvCurveImporter.cpp
  representation/QIROTorvCurveImporterSpline.cpp
  representation/QIROTorvCurveImporterIntersection.cpp
  representation/QIROTorvPCurveImporter.cpp
  representation/QIROTorvSurfaceImporter.cpp
  representation/QIROTorvSurfaceImporterSpline.cpp
  representation/QIROTorvSurfaceImporterProcedural.cpp
  representation/QIROTorvIntersection.cpp
)
