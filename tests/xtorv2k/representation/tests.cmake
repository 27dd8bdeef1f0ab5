# Tests of representation/: the attribute exporter and the group look-up by name made on it.
list(APPEND XTORV2K_TEST_SOURCES
  representation/QIROTorvAttributeExporter_test.cpp
)
list(APPEND XTORV2K_TEST_LINKS xtorv_support_kernel)
