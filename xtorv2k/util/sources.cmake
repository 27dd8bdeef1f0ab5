# util/: the kernel entity and attribute classes, the assembly delete manager and the library
# entry, followed by the module's other sources.
#
# Keep the first seven in this order: their static registrations run in link order, and the
# connector's saved type names register in the order "attrib_dwtl_iges" and its nine children,
# "attrib_dwtl_vda", "attrib_vda", "tv_assembly", "tv_formation", "tv_part",
# "Attrib_Vardo_Geometric", "AttDW_Mark", "Attrib_Analytic_Srf", "AttDW_Vardo". Other sources
# register no kernel classes and may be added anywhere after them.
list(APPEND XTORV2K_SOURCES
  util/tv_attdwtl.cpp
  util/tv_assembly.cpp
  util/tv_formation.cpp
  util/tv_part.cpp
  util/tv_attmark.cpp
  util/tv_attsrf.cpp
  util/tv_attvardo.cpp
  util/tv_assemdeletemgr.cpp
  util/tv_libentry.cpp
)
# The B-rep import keeps its own list.
include(${CMAKE_CURRENT_LIST_DIR}/sources_brepimport.cmake)
# Value classes between framework and kernel values, and the connector's message module with the
# mapping between kernel outcomes and framework results.
list(APPEND XTORV2K_SOURCES
  util/tv_pt3.cpp
  util/tv_vec3.cpp
  util/tv_pt2.cpp
  util/tv_vec2.cpp
  util/tv_box3.cpp
  util/tv_box2.cpp
  util/tv_domain.cpp
  util/tv_span.cpp
  util/tv_morph.cpp
  util/tv_bilinmap.cpp
  util/xtorv2k_errorcode.cpp
)
list(APPEND XTORV2K_PUBLIC_LINKS xtorv::qirogeometry)
# Entity-list and unit services, and the vertex helpers of duplicate-vertex removal.
list(APPEND XTORV2K_SOURCES
  util/QIROTvMisc.cpp
)
# Group queries, the layer split, the kernel-style layer functions and the product-data callback.
list(APPEND XTORV2K_SOURCES
  util/QIROTorvLayerUtil.cpp
  util/tv_groupqueries.cpp
  util/tv_layerapi.cpp
  util/QIROTorvProductDataCallback.cpp
)
# Conversion of old IGES attributes into named attributes.
list(APPEND XTORV2K_SOURCES
  util/QIROTorvBRepAttribTransfer.cpp
  util/QIROTorvBRepAttribTransferNames.cpp
)
# The attribute services answer and ask the framework's attribute-exporter interface and fire
# the framework's replacement events.
list(APPEND XTORV2K_PUBLIC_LINKS xtorv::xkern2k)
# The body processor: loose entities wrapped into bodies, and the single-vertex wire test.
list(APPEND XTORV2K_SOURCES
  util/tv_bodyprocessor.cpp
)
# The layer index of the importers, over new role groups.
list(APPEND XTORV2K_SOURCES
  util/tv_newgroup.cpp
  util/QIROTorvLayerIndex.cpp
)
# The layer-filter import of the document-feature importer.
list(APPEND XTORV2K_SOURCES
  util/QIROTorvLayerFilterImporter.cpp
)
# The geometry import keeps its own list.
include(${CMAKE_CURRENT_LIST_DIR}/sources_geomimport.cmake)
# Export pre-processing: the body recipes, and the document recipes that replace the solids.
list(APPEND XTORV2K_SOURCES
  util/QIROPreprocessTorvutils.cpp
  util/QIROPreprocessTorvutilsDoc.cpp
)
# Body repair keeps its own list.
include(${CMAKE_CURRENT_LIST_DIR}/sources_repair.cmake)
# The healing passes keep their own list.
include(${CMAKE_CURRENT_LIST_DIR}/sources_healing.cmake)
# Loop repair keeps its own list.
include(${CMAKE_CURRENT_LIST_DIR}/sources_looprepair.cmake)
# The repair recipes by source system keep their own list.
include(${CMAKE_CURRENT_LIST_DIR}/sources_recipes.cmake)
# The assembly import keeps its own list.
include(${CMAKE_CURRENT_LIST_DIR}/sources_assembly.cmake)
