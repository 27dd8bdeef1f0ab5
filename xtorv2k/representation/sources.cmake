# representation/: what the connector hands the framework. The attribute exporter answers the
# framework's attribute questions about kernel entities.
list(APPEND XTORV2K_SOURCES
  representation/QIROTorvAttributeExporter.cpp
)
list(APPEND XTORV2K_PUBLIC_LINKS xtorv::xkern2k)
