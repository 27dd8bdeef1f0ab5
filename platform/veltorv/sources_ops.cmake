# Kernel operations on topology: listings in kernel order, wire and sheet bodies, edges from
# curves, body copies, transforms.
list(APPEND VELTORV_SOURCES
  src/ops/api_topology.cpp
  src/ops/api_transf.cpp
)
# Boxes of entities, manifold classification and separation of bodies into connected pieces.
list(APPEND VELTORV_SOURCES
  src/ops/api_box.cpp
  src/ops/api_body_class.cpp
)
