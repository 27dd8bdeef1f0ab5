# geom/ tests of the geometry import: the curve translator, its holders and the intcurve over two
# surfaces.
list(APPEND XTORV2K_TEST_SOURCES
  geom/tv_curvexltr_test.cpp
  geom/tv_curvecreator_test.cpp
)
