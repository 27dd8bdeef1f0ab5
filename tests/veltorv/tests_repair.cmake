# Body repair in the kernel: points against bodies, reversing, cleaning, unstitching, periodic
# splits, surface checks and resurfacing, short edges and slivers, the entity check.
list(APPEND VELTORV_TEST_SOURCES
  ops/body_sense_test.cpp
  ops/clean_test.cpp
  ops/unstitch_test.cpp
  ops/split_periodic_test.cpp
  ops/resurface_test.cpp
  ops/detect_test.cpp
  ops/entity_check_test.cpp
)
list(APPEND VELTORV_TEST_LINKS xtorv_support_kernel)
