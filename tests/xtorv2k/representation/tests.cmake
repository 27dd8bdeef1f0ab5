# Tests of representation/: the attribute exporter and the group look-up by name made on it; the
# B-rep exporter (its life cycle and options, the walk of whole documents as a consumer records
# it, its queries and their result codes, geometry caches, native queries and iso-parametric
# segments), with a kit of documents, exporters and a recording converter run.
# The geometry import keeps its own list.
include(${CMAKE_CURRENT_LIST_DIR}/tests_geomimport.cmake)
# The B-rep import keeps its own list.
include(${CMAKE_CURRENT_LIST_DIR}/tests_brepimport.cmake)
list(APPEND XTORV2K_TEST_SOURCES
  representation/QIROTorvAttributeExporter_test.cpp
  representation/export_test_kit.cpp
  representation/QIROTorvBRepExporterWalk_test.cpp
  representation/QIROTorvBRepExporterQueries_test.cpp
  representation/QIROTorvBRepExporter_test.cpp
  representation/QIROTorvBRepExporterIso_test.cpp
  representation/QIROTorvBRepExporterGeometry_test.cpp
  representation/QIROTorvBRepExporterNative_test.cpp
)
list(APPEND XTORV2K_TEST_LINKS xtorv_support_kernel xtorv_support_framework)
# The document-feature exporter and importer, over kernel documents of every feature and the
# table-driven document-feature source.
list(APPEND XTORV2K_TEST_SOURCES
  representation/docfeature_test_kit.cpp
  representation/QIROTorvDocFeatureExporter_test.cpp
  representation/QIROTorvDocFeatureImporter_test.cpp
  representation/docfeature_roundtrip_test.cpp
)
# The importer's end-of-translation events are recorded.
list(APPEND XTORV2K_TEST_LINKS xtorv_support_events)
# The assembly import keeps its own list.
include(${CMAKE_CURRENT_LIST_DIR}/tests_assembly.cmake)
