# tplgy/ sources of body repair: the cocoon of imported bodies, the document tag's post-processing
# of an import, and the body tag's clean-ups, closed and periodic face splits, reverse check,
# standard repair and non-manifold unstitching.
list(APPEND XTORV2K_SOURCES
  tplgy/tv_cocoontag.cpp
  tplgy/tv_doctag_post.cpp
  tplgy/tv_bodytagCleanup.cpp
  tplgy/tv_bodytagSplit.cpp
  tplgy/tv_bodytagPeriodic.cpp
  tplgy/tv_bodytagReverse.cpp
  tplgy/tv_bodytagRepair.cpp
  tplgy/tv_bodytagUnstitch.cpp
)
