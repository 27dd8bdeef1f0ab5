if(TARGET veltorv)
  xtorv_bench(veltorv_block_bench SOURCES veltorv_block_bench.cpp LINKS xtorv::veltorv)
  xtorv_bench(veltorv_geom_bench SOURCES veltorv_geom_bench.cpp LINKS xtorv::veltorv xtorv_occt)
endif()
