# What the stitching and trimmed-face code of the connector asks of the kernel beyond the rest:
# curve checks that mend, whole faces on planes and splines.
list(APPEND VELTORV_SOURCES
  src/geom/curve_check_fix.cpp
  src/ops/face_build.cpp
)
