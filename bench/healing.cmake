# Healing passes: duplicate-vertex removal over bodies of many vertices.
xtorv_bench(xtorv2k_healing_bench SOURCES xtorv2k_healing_bench.cpp LINKS xtorv::xtorv2k xtorv_support_kernel)
# STEP healing of the real STEP files beside OCCT's ShapeFix_Shape on the same raw shapes.
if(TARGET xtorv_step_heal_kit)
  xtorv_bench(xtorv2k_stepheal_bench SOURCES xtorv2k_stepheal_bench.cpp
    LINKS xtorv_step_heal_kit xtorv_support_files xtorv_occt_exchange)
endif()
