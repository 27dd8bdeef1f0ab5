# representation/ sources of the B-rep import: the importer (life cycle and options, the driver,
# post-processing, free geometry, trimmed sheets), the catalogues and pairs of the body creators,
# the body and wire creators and the alias attribute importer.
list(APPEND XTORV2K_SOURCES
  representation/QIROCatalogue.cpp
  representation/QIROTorvEntityCatalogue.cpp
  representation/QIROTorvCoedgePair.cpp
  representation/QIROTorvEdgePair.cpp
  representation/QIROTorvFacePair.cpp
  representation/QIROTorvLoopPair.cpp
  representation/QIROTorvVertexPair.cpp
  representation/QIROTorvPairGeometry.cpp
  representation/QIROTorvEdgePairGeometry.cpp
  representation/QIROTorvAliasAttributeImporter.cpp
  representation/QIROTorvBRepCreator.cpp
  representation/QIROTorvBRepCreatorFinish.cpp
  representation/QIROTorvBRepImporter.cpp
  representation/QIROTorvBRepImporterOptions.cpp
  representation/QIROTorvBRepImporterDriver.cpp
)
# The wire creator with its wire edge and vertex pairs, and the reading of source points.
list(APPEND XTORV2K_SOURCES
  representation/QIROTorvWEdgePair.cpp
  representation/QIROTorvWVertexPair.cpp
  representation/QIROTorvWireCreator.cpp
  representation/QIROTorvWireCreatorPoints.cpp
  representation/QIROTorvSourcePoint.cpp
)
# Free geometry and the trimmed-sheet paths.
list(APPEND XTORV2K_SOURCES
  representation/QIROTorvBRepImporterFree.cpp
  representation/QIROTorvBRepImporterTrim.cpp
)
# The post-processing of imported documents.
list(APPEND XTORV2K_SOURCES
  representation/QIROTorvBRepImporterPost.cpp
)
