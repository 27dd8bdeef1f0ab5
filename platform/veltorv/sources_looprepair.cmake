# Loop repair: recorded loop kinds, loop reversal and the periphery first, the direction into a
# face, loop boxes, curve intersections and relations of edges, and parameter curves fitted to
# curves on surfaces; a loop taken out of its face and the kinds of curves and surfaces by name.
list(APPEND VELTORV_SOURCES
  src/ops/loop_ops.cpp
  src/ops/curve_intersect.cpp
  src/ops/fit_pcurve.cpp
  src/ops/face_loop_edit.cpp
)
