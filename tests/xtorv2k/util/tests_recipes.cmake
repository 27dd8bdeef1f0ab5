# Tests of the repair recipes by source system, through the document's post-processing.
list(APPEND XTORV2K_TEST_SOURCES
  util/QIROtvrepairutilsRecipes_test.cpp
)
