# Stitching and trimmed faces: coedge merging and the stitch nodes over loose kernel faces, the
# trim-curve fitting functions, trimming-curve pieces, contours and trimmed faces from table-driven
# sources, the stitch creator, and face soups of the fixtures sewn into solids.
list(APPEND XTORV2K_TEST_SOURCES
  stitch/stitch_source_kit.cpp
  stitch/stitch_test_kit.cpp
  stitch/tv_stitchcntl_test.cpp
  stitch/tv_stitchnode_test.cpp
  stitch/tv_trimfacecntlJordon_test.cpp
  stitch/tv_stitchce_test.cpp
  stitch/tv_trimfacecntl_test.cpp
  stitch/tv_stitchsoup_test.cpp
  stitch/tv_stitchsoupImport_test.cpp
)
list(APPEND XTORV2K_TEST_LINKS xtorv_support_kernel)
