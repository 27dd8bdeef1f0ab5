list(APPEND VELTORV_TEST_SOURCES
  geom/bad_input_test.cpp
  geom/bs3_curve_test.cpp
  geom/bs3_surface_test.cpp
  geom/curve_test.cpp
  geom/pcurve_test.cpp
  geom/spline_test.cpp
  geom/surface_test.cpp
)
# Laws along sweep paths and the sweep's helix test.
list(APPEND VELTORV_TEST_SOURCES
  geom/sweep_law_test.cpp
)
# Exact parameter lines of splines over revolution data.
list(APPEND VELTORV_TEST_SOURCES
  geom/rot_param_line_test.cpp
)
# Surface-surface intersection.
list(APPEND VELTORV_TEST_SOURCES
  geom/sf_sf_int_test.cpp
)
