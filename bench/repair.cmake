# Body repair: the standard repair of bodies of many periodic spline faces (built with the kernel
# test kit).
xtorv_bench(xtorv2k_repair_bench SOURCES xtorv2k_repair_bench.cpp xtorv2k_grid_sheet.cpp LINKS xtorv::xtorv2k xtorv_support_kernel)
# Loop repair of a face with many holes, along the direct road and the agent road.
xtorv_bench(xtorv2k_looprepair_bench SOURCES xtorv2k_looprepair_bench.cpp LINKS xtorv::xtorv2k xtorv_support_kernel)
