list(APPEND VELTORV_TEST_SOURCES
  ops/fixture_test.cpp
  ops/topology_query_test.cpp
  ops/topology_build_test.cpp
  ops/transform_test.cpp
  ops/body_checker_test.cpp
)
list(APPEND VELTORV_TEST_LINKS xtorv_support_kernel)
list(APPEND VELTORV_TEST_SOURCES
  ops/body_class_test.cpp
)
# Loop kinds and external loops; parameter-curve simplification and hull tightening.
list(APPEND VELTORV_TEST_SOURCES
  ops/loop_type_test.cpp
  ops/pcurve_repair_test.cpp
  ops/sg_pcurve_test.cpp
)
# Tolerant vertices: gaps, replacement by a TVERTEX, the vertex error check.
list(APPEND VELTORV_TEST_SOURCES
  ops/tolerant_vertex_test.cpp
  ops/edge_tolerance_test.cpp
  ops/tolerant_repair_ops_test.cpp
  ops/convert_spline_test.cpp
)
# Face boxes, point classification, trimming, tolerant edges and splitting along parameter lines.
list(APPEND VELTORV_TEST_SOURCES
  ops/face_ops_test.cpp
)
# Model boxes of moved faces, kept bound or computed.
list(APPEND VELTORV_TEST_SOURCES
  ops/face_box_test.cpp
)
# Areas of faces, taking faces out of bodies, the clean-up of scar edges, parameter lines cut to
# a face.
list(APPEND VELTORV_TEST_SOURCES
  ops/face_export_ops_test.cpp
)
# Minimising a model without changing its shape.
list(APPEND VELTORV_TEST_SOURCES
  ops/minimize_test.cpp
)
