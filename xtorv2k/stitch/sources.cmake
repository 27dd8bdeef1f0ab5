# stitch/: loose faces for stitching and their sheets, trimmed faces rebuilt from a source face's
# loops (contours, trimming-curve pieces, their splitting and fitting), coedge merging and the
# stitch nodes.
list(APPEND XTORV2K_SOURCES
  stitch/tv_stitchcntl.cpp
  stitch/tv_stitchnode.cpp
  stitch/tv_stitchsoup.cpp
  stitch/tv_trimfacecntlContext.cpp
  stitch/tv_trimfacecntlMap.cpp
  stitch/tv_trimfacecntlFit.cpp
  stitch/tv_trimfacecntlDisc.cpp
  stitch/tv_trimfacecntlJordon.cpp
  stitch/tv_trimfacecntlJordonSeed.cpp
  stitch/tv_trimfacecntlContour.cpp
  stitch/tv_trimfacecntl.cpp
  stitch/tv_stitchce.cpp
)
