# Healing passes: duplicate-vertex removal over bodies of many vertices.
xtorv_bench(xtorv2k_healing_bench SOURCES xtorv2k_healing_bench.cpp LINKS xtorv::xtorv2k xtorv_support_kernel)
