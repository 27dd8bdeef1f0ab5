# Body repair: the cocoon, clean-ups, closed and periodic face splits, the reverse check, the
# standard repair, non-manifold unstitching and the document post-processing.
list(APPEND XTORV2K_TEST_SOURCES
  tplgy/tv_cocoontag_test.cpp
  tplgy/repair_test_kit.cpp
  tplgy/tv_bodytag_cleanup_test.cpp
  tplgy/tv_bodytag_repair_test.cpp
  tplgy/tv_bodytag_unstitch_test.cpp
  tplgy/tv_bodytag_split_test.cpp
  tplgy/tv_doctag_post_test.cpp
)
