# One interface target carries the project's warning set; every target links it PRIVATE.
add_library(xtorv_warnings INTERFACE)
target_compile_options(xtorv_warnings INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor)
if(XTORV_WERROR)
  target_compile_options(xtorv_warnings INTERFACE -Werror)
endif()

if(XTORV_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()
if(XTORV_SANITIZE_THREAD)
  if(XTORV_SANITIZE)
    message(FATAL_ERROR "XTORV_SANITIZE_THREAD and XTORV_SANITIZE cannot be combined")
  endif()
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
endif()

# xtorv_library(<name> <export-base> SOURCES ... LINKS ...)
# A shared library with hidden symbols, an export header <name>/<name>_export.h and its own include/.
function(xtorv_library name base)
  cmake_parse_arguments(ARG "" "" "SOURCES;PUBLIC_LINKS;PRIVATE_LINKS" ${ARGN})
  add_library(${name} SHARED ${ARG_SOURCES})
  add_library(xtorv::${name} ALIAS ${name})
  generate_export_header(${name} BASE_NAME ${base}
    EXPORT_FILE_NAME ${CMAKE_CURRENT_BINARY_DIR}/include/${name}/${name}_export.h)
  set_target_properties(${name} PROPERTIES CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
  # Nothing replaces our libraries' exported functions at load time: calls between them inside one
  # library go direct (no PLT) and may be inlined, which the kernel's evaluation and API-block
  # paths rely on for their speed.
  target_compile_options(${name} PRIVATE -fno-semantic-interposition)
  target_link_options(${name} PRIVATE -Wl,-Bsymbolic-functions)
  target_include_directories(${name}
    PUBLIC $<BUILD_INTERFACE:${CMAKE_CURRENT_SOURCE_DIR}/include>
           $<BUILD_INTERFACE:${CMAKE_CURRENT_BINARY_DIR}/include>
    PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${ARG_PUBLIC_LINKS} PRIVATE xtorv_warnings ${ARG_PRIVATE_LINKS})
endfunction()

# xtorv_test(<name> SOURCES ... LINKS ...): one GoogleTest program, its cases discovered by ctest.
function(xtorv_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LINKS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE xtorv_warnings GTest::gtest GTest::gmock GTest::gtest_main ${ARG_LINKS})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300)
endfunction()
