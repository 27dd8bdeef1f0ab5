list(APPEND VELTORV_SOURCES
  src/geom/numerics.cpp
  src/geom/curve.cpp
  src/geom/straight.cpp
  src/geom/ellipse.cpp
  src/geom/degenerate_curve.cpp
  src/geom/int_cur.cpp
  src/geom/exact_int_cur.cpp
  src/geom/int_int_cur.cpp
  src/geom/par_int_cur.cpp
  src/geom/intcurve.cpp
  src/geom/pcurve.cpp
  src/geom/surface.cpp
  src/geom/plane.cpp
  src/geom/cone.cpp
  src/geom/sphere.cpp
  src/geom/torus.cpp
  src/geom/spl_sur.cpp
  src/geom/exact_spl_sur.cpp
  src/geom/rot_spl_sur.cpp
  src/geom/off_spl_sur.cpp
  src/geom/sweep_spl_sur.cpp
  src/geom/sum_spl_sur.cpp
  src/geom/spline.cpp
  src/occt/occt_convert.cpp
  src/occt/adaptor_cache.cpp
  src/occt/bs_curve_def.cpp
  src/occt/bs3_surf_def.cpp
  src/occt/bspline_eval.cpp
  src/occt/bs3_curve.cpp
  src/occt/bs3_curve_make.cpp
  src/occt/bs2_curve.cpp
  src/occt/bs3_surface.cpp
  src/occt/bs3_surface_project.cpp
  src/occt/bs3_surface_make.cpp
  src/occt/surface_fit.cpp
  src/occt/occt_surface.cpp
  src/occt/sf_sf_int.cpp
  src/occt/ray_surface.cpp
  src/occt/extend_surface.cpp
)
# Laws along sweep paths (use counted, shared by the sweeps that hold them).
list(APPEND VELTORV_SOURCES
  src/geom/law.cpp
  src/geom/constant_law.cpp
  src/geom/polynomial_law.cpp
)
# The check of surface equations and the spline-surface message module.
list(APPEND VELTORV_SOURCES
  src/geom/d3_sf_check.cpp
)
