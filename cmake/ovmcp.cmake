# ovmcp_add_folders(<glob> [EXCLUDE <regex>]): add_subdirectory for every folder whose
# CMakeLists.txt matches (and whose path relative to the source tree does not match the regex),
# in a fixed order. Folders inside node_modules (the packages of the JavaScript tests) never
# count.
function(ovmcp_add_folders pattern)
  cmake_parse_arguments(A "" "EXCLUDE" "" ${ARGN})
  file(GLOB_RECURSE _fragments RELATIVE ${CMAKE_SOURCE_DIR} CONFIGURE_DEPENDS ${pattern})
  list(FILTER _fragments EXCLUDE REGEX "(^|/)node_modules/")
  if(A_EXCLUDE)
    list(FILTER _fragments EXCLUDE REGEX "${A_EXCLUDE}")
  endif()
  list(SORT _fragments)
  foreach(f IN LISTS _fragments)
    get_filename_component(d ${f} DIRECTORY)
    add_subdirectory(${CMAKE_SOURCE_DIR}/${d} ${CMAKE_BINARY_DIR}/${d})
  endforeach()
endfunction()

# ovmcp_library(<name> DEPS <targets...>): a static library of the *.cpp files in the current
# folder (not its subfolders). Headers are included from src/ as "platform/text/error.hpp".
function(ovmcp_library name)
  cmake_parse_arguments(A "" "" "DEPS" ${ARGN})
  file(GLOB _srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_library(${name} STATIC ${_srcs})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src ${CMAKE_BINARY_DIR}/generated)
  target_link_libraries(${name} PUBLIC ${A_DEPS})
endfunction()

# ovmcp_unit_test(<name> DEPS <targets...> [TIMEOUT <seconds>]): one GoogleTest program of the
# *.cpp files in the current folder, labelled "unit" (the sanitizer build runs these). Each test
# gets a time limit (30 s unless given), so a hang fails that test instead of the whole run.
function(ovmcp_unit_test name)
  cmake_parse_arguments(A "" "TIMEOUT" "DEPS" ${ARGN})
  if(NOT A_TIMEOUT)
    set(A_TIMEOUT 30)
  endif()
  file(GLOB _srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_executable(${name} ${_srcs})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${A_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60 PROPERTIES LABELS unit TIMEOUT ${A_TIMEOUT}
                       WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR})
  add_dependencies(unit_tests ${name})
endfunction()
