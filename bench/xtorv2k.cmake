# Connector benchmarks: geometry read through the tags against the kernel called directly.
xtorv_bench(xtorv2k_geomtags_bench SOURCES xtorv2k_geomtags_bench.cpp LINKS xtorv::xtorv2k)
# The framework geometry wrappers against the kernel called directly.
xtorv_bench(xtorv2k_wrappers_bench SOURCES xtorv2k_wrappers_bench.cpp LINKS xtorv::xtorv2k)
