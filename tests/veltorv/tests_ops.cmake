list(APPEND VELTORV_TEST_SOURCES
  ops/fixture_test.cpp
  ops/topology_query_test.cpp
  ops/topology_build_test.cpp
  ops/transform_test.cpp
  ops/body_checker_test.cpp
)
list(APPEND VELTORV_TEST_LINKS xtorv_support_kernel)
list(APPEND VELTORV_TEST_SOURCES
  ops/body_class_test.cpp
)
