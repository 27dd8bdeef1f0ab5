# Tests of the connector core and the topology tags: value classes and result codes (util/), the
# tags, their caches and the body operations (tplgy/).
list(APPEND XTORV2K_TEST_SOURCES
  util/tv_valueclasses_test.cpp
  util/xtorv2k_errorcode_test.cpp
  util/QIROTvMisc_test.cpp
)
list(APPEND XTORV2K_TEST_SOURCES
  tplgy/tplgy_test_kit.cpp
  tplgy/tv_topologytags_test.cpp
  tplgy/tv_doctag_test.cpp
  tplgy/tv_entitytag_test.cpp
  tplgy/tv_bodytag_test.cpp
  tplgy/QIROTvWCS_test.cpp
  tplgy/tv_assemblytag_test.cpp
)
list(APPEND XTORV2K_TEST_LINKS xtorv_support_kernel)
# The bundled sample model that scripts/run-sample.sh hands to the converter.
list(APPEND XTORV2K_TEST_SOURCES
  tplgy/sample_model_test.cpp
)
set_source_files_properties(tplgy/sample_model_test.cpp PROPERTIES
  COMPILE_DEFINITIONS "XTORV_SAMPLE_MODEL=\"${PROJECT_SOURCE_DIR}/samples/torv_sample.txt\"")
# The geometry tags against the closed forms of kernel curves and surfaces.
list(APPEND XTORV2K_TEST_SOURCES
  tplgy/tv_curvetag_test.cpp
  tplgy/tv_pcurvetag_test.cpp
  tplgy/tv_surfacetag_test.cpp
)
# The document tag's lifetime, lists, layers and option set-up.
list(APPEND XTORV2K_TEST_SOURCES
  tplgy/tv_doctag_document_test.cpp
)
# The surface tag's classification, B-spline forms and exact definitions.
list(APPEND XTORV2K_TEST_SOURCES
  tplgy/tv_surfacetagType_test.cpp
  tplgy/tv_surfacetagBSpline_test.cpp
  tplgy/tv_surfacetagDefs_test.cpp
)
# The edge tag's geometry, the loop and lump operations, and the coedge's parameter curve.
list(APPEND XTORV2K_TEST_SOURCES
  tplgy/tv_edgetag_test.cpp
  tplgy/tv_looptag_test.cpp
  tplgy/tv_coedgetag_test.cpp
)
# Edge tolerizing by both roads and edge curves rebuilt from their faces.
list(APPEND XTORV2K_TEST_SOURCES
  tplgy/tv_edgetagTolerance_test.cpp
)
# The body tag's tolerant-topology repair and B-spline conversion.
list(APPEND XTORV2K_TEST_SOURCES
  tplgy/tv_bodytagTolerant_test.cpp
  tplgy/tv_bodytagSpline_test.cpp
)
# The vertex tag: point, move, fans of coedges, edge references and tolerance.
list(APPEND XTORV2K_TEST_SOURCES
  tplgy/tv_vertextag_test.cpp
)
list(APPEND XTORV2K_TEST_LINKS xtorv_support_events)
# The face tag's span, distance, surfaces, periodic splitting, apex loop, trimming and sides.
list(APPEND XTORV2K_TEST_SOURCES
  tplgy/tv_facetag_geom_test.cpp
)
# The spun-surface definition from the kernel's exact parameter lines.
list(APPEND XTORV2K_TEST_SOURCES
  tplgy/tv_surfacetagSpun_test.cpp
)
# Body repair keeps its own list.
include(${CMAKE_CURRENT_LIST_DIR}/tests_repair.cmake)
# The body control of the import's creators.
list(APPEND XTORV2K_TEST_SOURCES
  tplgy/tv_bodycntl_test.cpp
)
