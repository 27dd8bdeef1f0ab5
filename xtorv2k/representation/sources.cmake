# representation/: what the connector hands the framework. The attribute exporter answers the
# framework's attribute questions about kernel entities; the B-rep exporter presents the bodies
# of a kernel document (its life cycle and options, topology, geometry, native queries and
# iso-parametric segments in one file each).
# The B-rep import keeps its own list.
include(${CMAKE_CURRENT_LIST_DIR}/sources_brepimport.cmake)
list(APPEND XTORV2K_SOURCES
  representation/QIROTorvAttributeExporter.cpp
  representation/QIROTorvBRepExporter.cpp
  representation/QIROTorvBRepExporterTopology.cpp
  representation/QIROTorvBRepExporterGeometry.cpp
  representation/QIROTorvBRepExporterNative.cpp
  representation/QIROTorvBRepExporterIso.cpp
)
# The document-feature exporter and importer with their factories.
list(APPEND XTORV2K_SOURCES
  representation/QIROTorvDocFeatureExporter.cpp
  representation/QIROTorvDocFeatureImporter.cpp
)
list(APPEND XTORV2K_PUBLIC_LINKS xtorv::xkern2k)
# The geometry import keeps its own list.
include(${CMAKE_CURRENT_LIST_DIR}/sources_geomimport.cmake)
# The assembly import keeps its own list.
include(${CMAKE_CURRENT_LIST_DIR}/sources_assembly.cmake)
