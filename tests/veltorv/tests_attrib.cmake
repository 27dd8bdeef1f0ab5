list(APPEND VELTORV_TEST_SOURCES
  attrib/attrib_chain_test.cpp
  attrib/named_attrib_test.cpp
  attrib/attrib_notify_test.cpp
  attrib/collection_test.cpp
  attrib/small_entities_test.cpp
  attrib/attrib_save_test.cpp
)
