# Sewing loose faces with the stitch envelope, beside OCCT's sewing of the same faces.
xtorv_bench(xtorv2k_stitch_bench SOURCES xtorv2k_stitch_bench.cpp
  LINKS xtorv::xtorv2k xtorv_support_kernel xtorv_occt)
