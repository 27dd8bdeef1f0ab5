# Body repair: the standard repair of bodies of many periodic spline faces (built with the kernel
# test kit).
xtorv_bench(xtorv2k_repair_bench SOURCES xtorv2k_repair_bench.cpp LINKS xtorv::xtorv2k xtorv_support_kernel)
