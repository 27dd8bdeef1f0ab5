# What the geometry import asks of the kernel beyond the equations: the check vocabulary and the
# curve checks with their self-intersection search, curve compatibility and repairs, surface
# nets, fits and smoothing.
list(APPEND VELTORV_SOURCES
  src/check/check_status.cpp
  src/occt/curve_check.cpp
  src/occt/bs3_curve_repair.cpp
  src/occt/bs3_surface_fit.cpp
  src/occt/bs3_surface_check.cpp
  src/core/torv_printf.cpp
)
