# geom/ sources of the geometry import: the curve translator with its B-spline holders and the
# intcurve over two surfaces, and the steps the curve importer and the curve creator share.
list(APPEND XTORV2K_SOURCES
  geom/tv_splinebuild.cpp
  geom/tv_edgecurvefix.cpp
  geom/tv_curvexltr.cpp
  geom/tv_curvecreator.cpp
)
