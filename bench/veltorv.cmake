if(TARGET veltorv)
  xtorv_bench(veltorv_block_bench SOURCES veltorv_block_bench.cpp LINKS xtorv::veltorv)
endif()
