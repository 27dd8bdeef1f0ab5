# Whole faces on planes and splines, curve splitting and curve checks that mend.
list(APPEND VELTORV_TEST_SOURCES
  stitch/face_build_test.cpp
  stitch/curve_split_test.cpp
)
list(APPEND VELTORV_TEST_LINKS xtorv_support_kernel)
