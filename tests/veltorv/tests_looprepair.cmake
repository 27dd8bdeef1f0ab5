# Loop repair in the kernel: loop kinds, reversal, the periphery first, loop boxes, the direction
# into a face, fitted parameter curves, and where test lines meet loops.
list(APPEND VELTORV_TEST_SOURCES
  ops/loop_ops_test.cpp
)
list(APPEND VELTORV_TEST_LINKS xtorv_support_kernel)
