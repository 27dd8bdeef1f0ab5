# Parameter domains, spans, linear and bilinear parameter maps, knot partitions and what the
# geometry seen through a parameter map shares.
list(APPEND QIROGEOMETRY_SOURCES
  src/Gk_Domain.cpp
  src/Gk_Span.cpp
  src/Gk_LinMap.cpp
  src/Gk_LinMapExt.cpp
  src/Gk_BiLinMap.cpp
  src/Gk_BreakPt.cpp
  src/Gk_Partition.cpp
  src/detail/mapped_geometry.cpp
)
