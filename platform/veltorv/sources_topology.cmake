# Topology entities (bodies down to vertices, the tolerant edge, vertex and coedge) and the
# geometry entities that share curves, parameter curves and surfaces between them.
list(APPEND VELTORV_SOURCES
  src/topology/topology_walk.cpp
  src/topology/topology_restore.cpp
  src/topology/topology_lose.cpp
  src/topology/equation_io.cpp
  src/topology/BODY.cpp
  src/topology/LUMP.cpp
  src/topology/SHELL.cpp
  src/topology/FACE.cpp
  src/topology/LOOP.cpp
  src/topology/COEDGE.cpp
  src/topology/EDGE.cpp
  src/topology/VERTEX.cpp
  src/topology/WIRE.cpp
  src/topology/TEDGE.cpp
  src/topology/TVERTEX.cpp
  src/topology/TCOEDGE.cpp
  src/topology/CURVE.cpp
  src/topology/STRAIGHT.cpp
  src/topology/ELLIPSE.cpp
  src/topology/INTCURVE.cpp
  src/topology/DEGENERATE.cpp
  src/topology/PCURVE.cpp
  src/topology/SURFACE.cpp
  src/topology/PLANE.cpp
  src/topology/CONE.cpp
  src/topology/SPHERE.cpp
  src/topology/TORUS.cpp
  src/topology/SPLINE.cpp
)
# Separating faces from the faces they share edges and vertices with.
list(APPEND VELTORV_SOURCES
  src/topology/face_separation.cpp
)
