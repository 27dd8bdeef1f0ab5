# Tests of util/: the kernel entity and attribute classes, the assembly delete manager and what
# the library registers at load.
list(APPEND XTORV2K_TEST_SOURCES
  util/kernel_class_test_kit.cpp
  util/tv_libentry_test.cpp
  util/tv_attdwtl_test.cpp
  util/tv_attmark_test.cpp
  util/tv_attsrf_test.cpp
  util/tv_part_test.cpp
  util/tv_assembly_test.cpp
  util/tv_formation_test.cpp
  util/tv_assemdeletemgr_test.cpp
  util/kernel_class_operations_test.cpp
  util/kernel_class_model_test.cpp
)
if(TARGET xtorv_support_kernel)
  list(APPEND XTORV2K_TEST_LINKS xtorv_support_kernel)
endif()
# Group services: layer split, group queries, kernel-style layer functions, product-data callback.
list(APPEND XTORV2K_TEST_SOURCES
  util/tv_groupservices_test.cpp
)
list(APPEND XTORV2K_TEST_SOURCES
  util/QIROTorvBRepAttribTransfer_test.cpp
  util/QIROTorvBRepAttribTransferNames_test.cpp
)
# The attribute services fire framework events, recorded by the test kit.
list(APPEND XTORV2K_TEST_LINKS xtorv_support_events)
# The body processor.
list(APPEND XTORV2K_TEST_SOURCES
  util/tv_bodyprocessor_test.cpp
)
# The layer index and the layer-filter import, over the table-driven sources.
list(APPEND XTORV2K_TEST_SOURCES
  util/QIROTorvLayerIndex_test.cpp
  util/QIROTorvLayerFilterImporter_test.cpp
)
list(APPEND XTORV2K_TEST_LINKS xtorv_support_framework)
# The geometry import keeps its own list.
include(${CMAKE_CURRENT_LIST_DIR}/tests_geomimport.cmake)
# Export pre-processing of bodies and documents (with the exporter tests' kit and OCCT's measures).
list(APPEND XTORV2K_TEST_SOURCES
  util/QIROPreprocessTorvutils_test.cpp
)
# The layer index over a real file's layers, read through the exchange stand-in.
list(APPEND XTORV2K_TEST_SOURCES
  util/QIROTorvLayerIndexRealFile_test.cpp
  ${XTORV_OCCT_LEAK_SUPPRESSIONS}
)
list(APPEND XTORV2K_TEST_LINKS xtorv::occtexchange xtorv_support_files xtorv_occt_exchange)
# Body repair keeps its own list.
include(${CMAKE_CURRENT_LIST_DIR}/tests_repair.cmake)
# The healing passes keep their own list.
include(${CMAKE_CURRENT_LIST_DIR}/tests_healing.cmake)
# Loop repair keeps its own list.
include(${CMAKE_CURRENT_LIST_DIR}/tests_looprepair.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/tests_recipes.cmake)
