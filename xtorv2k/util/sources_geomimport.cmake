# util/ sources of the geometry import.
# Surface approximation utilities of the geometry import: cones from lines, surface identity,
# spline refits and the edge comparisons that the repairs share.
list(APPEND XTORV2K_SOURCES
  util/tv_surfutl.cpp
  util/tv_surfutlRefit.cpp
)
# The curve checks and re-approximation and the parameter-curve fixes of the healing services.
list(APPEND XTORV2K_SOURCES
  util/tv_crvapprox.cpp
  util/tv_fixpcurve.cpp
)
# Surface approximation of faces and framework surfaces seen as kernel laws.
list(APPEND XTORV2K_SOURCES
  util/tv_surfaprx.cpp
  util/tv_gksurflaw.cpp
)
