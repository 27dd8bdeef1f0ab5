list(APPEND VELTORV_TEST_SOURCES values/values_test.cpp)
