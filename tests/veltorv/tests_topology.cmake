list(APPEND VELTORV_TEST_SOURCES
  topology/topology_entity_test.cpp
)
list(APPEND VELTORV_TEST_LINKS xtorv_support_kernel)
