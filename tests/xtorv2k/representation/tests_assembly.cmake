# The flat assembly importer over table-driven assemblies whose nested part conversions copy
# prepared kernel bodies.
list(APPEND XTORV2K_TEST_SOURCES
  representation/assembly_test_kit.cpp
  representation/QIROFlatTorvAssemblyImporter_test.cpp
)
