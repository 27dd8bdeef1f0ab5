# util/ sources of the B-rep import: the work object of post-processing on the kernel's thread
# pool, and the grouping of point sets with the product-data call of the repair utilities.
list(APPEND XTORV2K_SOURCES
  util/QIROTorvMTPostProcessWork.cpp
)
list(APPEND XTORV2K_SOURCES
  util/QIROtvrepairutilsImport.cpp
)
# Changes of the kernel-base options that the importer and the exporter put back when they go.
list(APPEND XTORV2K_SOURCES
  util/tv_optiondocchanges.cpp
)
