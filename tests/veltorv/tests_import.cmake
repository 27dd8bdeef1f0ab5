# What the geometry import asks of the kernel: curve checks and self-intersections, curve
# repairs, surface nets, fits and smoothing.
list(APPEND VELTORV_TEST_SOURCES
  import/curve_check_test.cpp
  import/bs3_surface_fit_test.cpp
  import/law_surface_test.cpp
)
list(APPEND VELTORV_TEST_LINKS xtorv_support_kernel)
