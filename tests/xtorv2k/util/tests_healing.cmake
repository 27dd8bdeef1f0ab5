# Tests of the healing passes.
list(APPEND XTORV2K_TEST_SOURCES
  util/healing_test_kit.cpp
  util/tv_interpnonrational_test.cpp
  util/tv_edgeprocessor_test.cpp
  util/tv_edgeutlSplit_test.cpp
  util/tv_edgeutlSense_test.cpp
  util/tv_vertexutil_test.cpp
  util/QIROStepTorvHealerDisc_test.cpp
)
