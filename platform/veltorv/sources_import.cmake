# What the geometry import asks of the kernel beyond the equations: the check vocabulary and the
# curve checks with their self-intersection search, curve compatibility and repairs, surface
# nets, fits and smoothing; vector and surface laws with the spline surfaces over them, accurate
# B-splines of faces, intersections of two surfaces steered by ends and charts, and offsets.
list(APPEND VELTORV_SOURCES
  src/check/check_status.cpp
  src/occt/curve_check.cpp
  src/occt/bs3_curve_repair.cpp
  src/occt/bs3_surface_fit.cpp
  src/occt/bs3_surface_check.cpp
  src/core/torv_printf.cpp
  src/geom/vector_law.cpp
  src/geom/surface_law.cpp
  src/geom/law_spl_sur.cpp
  src/ops/accurate_bs3_approximation.cpp
  src/ops/curve_surf_surf_int.cpp
  src/ops/offset_surface.cpp
)
