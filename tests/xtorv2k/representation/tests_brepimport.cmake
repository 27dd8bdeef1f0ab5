# Tests of the B-rep import: the registry, catalogues and pairs, the body control, the alias
# importer, the options, the creators, the driver, wires and points, with a kit that runs
# table-driven sources through the framework's converter.
list(APPEND XTORV2K_TEST_SOURCES
  representation/brep_import_kit.cpp
  representation/QIROCatalogue_test.cpp
  representation/QIROTorvBRepImportAttributes_test.cpp
  representation/tv_facetagAttach_test.cpp
  representation/QIROTorvBRepImportBadInput_test.cpp
  representation/QIROTorvBRepImporterDriver_test.cpp
  representation/QIROTorvBRepCreator_test.cpp
  representation/QIROTorvAliasAttributeImporter_test.cpp
  representation/QIROTorvBRepImporterOptions_test.cpp
  representation/QIROTorvEntityPair_test.cpp
  representation/QIROTorvBRepImport_test.cpp
  representation/QIROTorvBRepImportTrim_test.cpp
  representation/QIROTorvWireImport_test.cpp
)
list(APPEND XTORV2K_TEST_LINKS xtorv_support_kernel xtorv_support_framework xtorv_support_events
  xtorv_support_import)
