# Names and cut-tool marks of the entities an assembly import places.
list(APPEND XTORV2K_SOURCES
  util/QIROFlatTorvAssemblyAttribTransfer.cpp
)
