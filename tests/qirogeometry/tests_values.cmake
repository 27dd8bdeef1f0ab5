list(APPEND QIROGEOMETRY_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/Gk_Domain_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Gk_Span_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Gk_LinMap_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Gk_BiLinMap_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Gk_Partition_test.cpp
)
