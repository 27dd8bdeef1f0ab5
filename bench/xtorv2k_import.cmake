# Geometry import of B-spline edge curves with their parameter curves and of B-spline surfaces,
# beside OCCT building the same geometry.
xtorv_bench(xtorv2k_import_bench SOURCES xtorv2k_import_bench.cpp
  LINKS xtorv::xtorv2k xtorv_support_framework xtorv_occt)
