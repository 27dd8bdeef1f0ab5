# Tests of the healing passes.
list(APPEND XTORV2K_TEST_SOURCES
  util/healing_test_kit.cpp
  util/tv_interpnonrational_test.cpp
  util/tv_edgeprocessor_test.cpp
  util/tv_edgeutlSplit_test.cpp
  util/tv_edgeutlSense_test.cpp
  util/tv_vertexutil_test.cpp
  util/tv_edgeutlRemoval_test.cpp
  util/tv_edgeutlExtend_test.cpp
  util/QIROTorvEntityTolerizer_test.cpp
  util/QIROtvrepairutilsBody_test.cpp
  util/tv_edgeutlForms_test.cpp
  util/tv_edgeutlFaces_test.cpp
  util/tv_edgeutlFree_test.cpp
  util/tv_edgeutlCoincidence_test.cpp
  util/healing_options_test.cpp
  util/tv_edgeutlPoles_test.cpp
  util/QIROStepTorvHealerDisc_test.cpp
  util/QIROStepTorvHealerSteps_test.cpp
  util/QIROStepTorvHealerUtil_test.cpp
)
