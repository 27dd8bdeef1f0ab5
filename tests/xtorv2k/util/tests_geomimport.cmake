# util/ tests of the geometry import.
# Surface approximation utilities.
list(APPEND XTORV2K_TEST_SOURCES
  util/tv_surfutl_test.cpp
  util/tv_surfutlRefit_test.cpp
  util/tv_fixpcurve_test.cpp
  util/tv_surfaprx_test.cpp
  util/tv_gksurflaw_test.cpp
)
