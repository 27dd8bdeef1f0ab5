list(APPEND VELTORV_TEST_SOURCES
  core/test_entities.cpp
  core/entity_test.cpp
  core/entity_list_test.cpp
  core/api_block_test.cpp
  core/api_block_alloc_test.cpp
  core/save_restore_test.cpp
  core/copy_test.cpp
  core/options_test.cpp
  core/history_thread_test.cpp
)
# The attribute cases need the kernel's ATTRIB, which comes with the attribute sources.
set(_velCoreAttribSources ${CMAKE_CURRENT_LIST_DIR}/../../platform/veltorv/sources_attrib.cmake)
if(EXISTS ${_velCoreAttribSources})
  file(READ ${_velCoreAttribSources} _velCoreAttribText)
  string(FIND "${_velCoreAttribText}" "src/attrib/ATTRIB.cpp" _velCoreHasAttrib)
  if(NOT _velCoreHasAttrib EQUAL -1)
    list(APPEND VELTORV_TEST_SOURCES core/attrib_core_test.cpp)
  endif()
endif()
