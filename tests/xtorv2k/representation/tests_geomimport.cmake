# representation/ tests of the geometry import, over the table-driven source.
list(APPEND XTORV2K_TEST_SOURCES
  representation/import_test_kit.cpp
  representation/QIROTorvCurveImporter_test.cpp
  representation/QIROTorvGeometryImporter_test.cpp
  representation/QIROTorvSurfaceImporter_test.cpp
  representation/QIROTorvPCurveImporter_test.cpp
  representation/QIROTorvSurfaceImporterProcedural_test.cpp
  representation/QIROTorvCurveImporterIntersection_test.cpp
  representation/QIROTorvImportRepairs_test.cpp
  representation/QIROTorvGeometryRoundTrip_test.cpp
)
list(APPEND XTORV2K_TEST_LINKS xtorv_support_framework xtorv_support_kernel)
