list(APPEND QIROGEOMETRY_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/Gk_PartitionMultiplicities_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/QIROBSplineDef_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Definitions_test.cpp
)
