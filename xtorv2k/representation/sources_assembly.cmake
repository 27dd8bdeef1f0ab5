# The flat assembly importer with its factory: options and the walk of the roots, definition
# documents and nested translations, placements, assembly features and post-processing.
list(APPEND XTORV2K_SOURCES
  representation/QIROFlatTorvAssemblyImporter.cpp
  representation/QIROFlatTorvAssemblyImporterDefinitions.cpp
  representation/QIROFlatTorvAssemblyImporterPlacement.cpp
  representation/QIROFlatTorvAssemblyImporterFeatures.cpp
  representation/QIROFlatTorvAssemblyImporterPost.cpp
)
list(APPEND XTORV2K_PUBLIC_LINKS xtorv::qiroassemblyrep)
