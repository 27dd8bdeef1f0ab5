# The flat assembly importer over table-driven assemblies whose nested part conversions copy
# prepared kernel bodies.
list(APPEND XTORV2K_TEST_SOURCES
  representation/assembly_test_kit.cpp
  representation/QIROFlatTorvAssemblyImporter_test.cpp
)
# Bad source models found by the import fuzzing (tests/fuzz), one change each.
list(APPEND XTORV2K_TEST_SOURCES representation/QIROTorvBRepImportFuzzed_test.cpp)
