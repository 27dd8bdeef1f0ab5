# util/ tests of body repair: the repair dispatch over a cocoon.
list(APPEND XTORV2K_TEST_SOURCES
  util/QIROtvrepairutils_test.cpp
)
