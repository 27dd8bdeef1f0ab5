# The geometry wrappers through which the framework reads kernel curves, parameter curves and
# surfaces, with the curve tag's B-splines over domains.
list(APPEND XTORV2K_TEST_SOURCES
  geom/geom_test_kit.cpp
  geom/tv_curve_test.cpp
  geom/tv_pcurve_test.cpp
  geom/surface_fixtures.cpp
  geom/tv_surface_test.cpp
  geom/tv_surface_traverse_test.cpp
)
list(APPEND XTORV2K_TEST_LINKS xtorv_support_kernel)
# The geometry import keeps its own list.
include(${CMAKE_CURRENT_LIST_DIR}/tests_geomimport.cmake)
