# What the healing passes of the connector need of the kernel: the curve interpolator, edge and
# face splits at discontinuities, coedge and face checks with their insanity lists, topology
# queries and raw edits, tolerant-edge measures and repairs, and control-point fixes.
list(APPEND VELTORV_SOURCES
  src/geom/curve_interp.cpp
)
list(APPEND VELTORV_SOURCES
  src/ops/topology_edit.cpp
)
list(APPEND VELTORV_SOURCES
  src/geom/skin_spl_sur.cpp
  src/ops/split_ops.cpp
  src/ops/heal_face_disc.cpp
)
list(APPEND VELTORV_SOURCES
  src/ops/insanity_check.cpp
  src/ops/curve_tolerance.cpp
)
list(APPEND VELTORV_SOURCES
  src/occt/bs3_surface_repair.cpp
)
list(APPEND VELTORV_SOURCES
  src/ops/heal_poles.cpp
)
