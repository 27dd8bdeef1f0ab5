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
# Loop classification in parameter space (loop kinds, external loops).
list(APPEND VELTORV_SOURCES
  src/ops/api_loop.cpp
)
# Parameter-curve simplification, tightening a parameter curve's control hull, and parameter
# curves projected from edge curves.
list(APPEND VELTORV_SOURCES
  src/ops/api_simplify_pcurve.cpp
  src/ops/sg_pcurve.cpp
  src/occt/pcurve_hull.cpp
)
# Face boxes, point classification against a face, and trimming a face's surface to the face.
list(APPEND VELTORV_SOURCES
  src/ops/face_param_path.cpp
  src/ops/face_box.cpp
  src/ops/point_in_face.cpp
  src/ops/trim_face.cpp
)
# Tolerant vertices: the gap of a vertex, replacement by a TVERTEX, the vertex error check.
list(APPEND VELTORV_SOURCES
  src/ops/api_tolerant_vertex.cpp
)
# Tolerant edges replacing edges, and splitting faces along parameter lines of periodic surfaces.
list(APPEND VELTORV_SOURCES
  src/ops/api_tedge.cpp
  src/ops/edge_tolerance.cpp
  src/ops/sg_split_face.cpp
)
# Splitting edges at vertices, checks and repair of tolerant coedges, and conversion of topology
# to B-spline geometry and back.
list(APPEND VELTORV_SOURCES
  src/ops/sg_split_edge.cpp
  src/ops/tolerant_check.cpp
  src/ops/convert_spline.cpp
)
# Parameter lines of a surface cut to a face, and edges made of the pieces.
list(APPEND VELTORV_SOURCES
  src/ops/sg_param_line.cpp
)
# The clean-up of entities (scar edges), and areas of faces.
list(APPEND VELTORV_SOURCES
  src/ops/api_clean.cpp
  src/ops/ent_area.cpp
)
# Minimising a model without changing its shape (faces on equal surfaces share one).
list(APPEND VELTORV_SOURCES
  src/ops/api_minimize.cpp
)
