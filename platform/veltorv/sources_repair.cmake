# Body repair: points against bodies, turning bodies inside out, cleaning topology, unstitching
# non-manifold bodies, splitting periodic faces and edges at poles, spline surface checks and
# resurfacing, the entity check, short edges and slivers; splitting an edge at a parameter.
list(APPEND VELTORV_SOURCES
  src/ops/api_body_sense.cpp
  src/ops/api_unstitch.cpp
  src/ops/api_split_periodic.cpp
  src/ops/api_resurface.cpp
  src/ops/api_check.cpp
  src/ops/entity_check.cpp
  src/ops/api_detect.cpp
  src/ops/edge_split.cpp
)
