# geom/: the wrappers through which the framework reads kernel curves, parameter curves and
# surfaces.
list(APPEND XTORV2K_SOURCES
  geom/tv_curve.cpp
  geom/tv_pcurve.cpp
  geom/tv_surface.cpp
)
# The geometry import keeps its own list.
include(${CMAKE_CURRENT_LIST_DIR}/sources_geomimport.cmake)
