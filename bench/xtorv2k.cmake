# Connector benchmarks: geometry read through the tags against the kernel called directly.
# xtorv2k_bench_kit.cpp holds what both read and their direct kernel loops.
xtorv_bench(xtorv2k_geomtags_bench SOURCES xtorv2k_geomtags_bench.cpp xtorv2k_bench_kit.cpp
  LINKS xtorv::xtorv2k)
# The geometry import keeps its own list.
include(${CMAKE_CURRENT_LIST_DIR}/xtorv2k_import.cmake)
# The framework geometry wrappers against the kernel called directly.
xtorv_bench(xtorv2k_wrappers_bench SOURCES xtorv2k_wrappers_bench.cpp xtorv2k_bench_kit.cpp
  LINKS xtorv::xtorv2k)
# B-spline conversion and tolerizing of bodies of n faces, beside OCCT's conversion of the same
# faces.
xtorv_bench(xtorv2k_bspline_bench SOURCES xtorv2k_bspline_bench.cpp
  LINKS xtorv::xtorv2k xtorv_support_kernel xtorv_occt)
# The export of a body of 100 to 10,000 faces through the B-rep exporter's queries.
xtorv_bench(xtorv2k_export_bench SOURCES xtorv2k_export_bench.cpp xtorv2k_grid_sheet.cpp
  LINKS xtorv::xtorv2k xtorv_support_kernel)
# The import of a source body of 100 to 10,000 faces from the table-driven source through the
# B-rep importer.
if(TARGET xtorv_support_import)
  xtorv_bench(xtorv2k_brepimport_bench SOURCES xtorv2k_brepimport_bench.cpp xtorv2k_grid_sheet.cpp
    LINKS xtorv::xtorv2k xtorv_support_import xtorv_support_kernel)
endif()
# A series of 64 translations post-processed on the calling thread and on the kernel's pool.
if(TARGET xtorv_support_import)
  xtorv_bench(xtorv2k_postprocess_bench SOURCES xtorv2k_postprocess_bench.cpp xtorv2k_grid_sheet.cpp
    LINKS xtorv::xtorv2k xtorv_support_import xtorv_support_kernel)
endif()
# The flat import of an assembly of 1,000 instances of 10 definitions, synchronous and threaded.
if(TARGET xtorv_support_import)
  xtorv_bench(xtorv2k_assembly_bench SOURCES xtorv2k_assembly_bench.cpp
    LINKS xtorv::xtorv2k xtorv_support_import)
endif()
# The real files of the exchange tests: OCCT's raw read, the connector's import and OCCT's own
# fixing of the same data, and the peak memory of the converter's road against OCCT's fixed read.
if(TARGET xtorv_support_files)
  xtorv_bench(xtorv2k_realfiles_bench SOURCES xtorv2k_realfiles_bench.cpp
    LINKS xtorv2k_convert_roads xtorv_support_files xtorv_occt_exchange)
endif()
