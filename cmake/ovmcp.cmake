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

# A test program's own files compile without optimisation in every build type and read
# GoogleTest, GoogleMock and nlohmann/json from one precompiled header per tree: together that
# takes more than half off a test file's compile time. The code under test keeps the tree's
# flags. -DCMAKE_DISABLE_PRECOMPILE_HEADERS=ON builds without the header (to check that a file
# includes what it uses). GCC hands ccache the header's name instead of its text
# (-fpch-preprocess), so that compiles with it are cached too. -pthread everywhere, since some
# test programs get it from their libraries (glib's flags) and it defines a macro. MinGW takes
# -O1: at -O0 a test object keeps its own std::type_info::operator==, which the static C++
# runtime defines too, and the link fails.
function(ovmcp_test_compile_options target)
  if(MINGW)
    set(_opt -O1)
  else()
    set(_opt -O0)
  endif()
  target_compile_options(${target} PRIVATE ${_opt} -pthread $<$<CXX_COMPILER_ID:GNU>:-fpch-preprocess>)
endfunction()

# ovmcp_test_pch(): the target whose precompiled header every unit-test program reuses; its
# flags and definitions are theirs, as GCC only uses a header built with the same ones.
function(ovmcp_test_pch)
  set(_src ${CMAKE_BINARY_DIR}/generated/test_pch.cpp)
  file(CONFIGURE OUTPUT ${_src} CONTENT "// Compiles the unit tests' precompiled header.\n")
  add_library(ovmcp_test_pch STATIC ${_src})
  target_link_libraries(ovmcp_test_pch PRIVATE GTest::gtest GTest::gmock nlohmann_json::nlohmann_json)
  target_precompile_headers(ovmcp_test_pch PRIVATE <gtest/gtest.h> <gmock/gmock.h> <nlohmann/json.hpp>)
  ovmcp_test_compile_options(ovmcp_test_pch)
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
  ovmcp_test_compile_options(${name})
  target_precompile_headers(${name} REUSE_FROM ovmcp_test_pch)
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60 PROPERTIES LABELS unit TIMEOUT ${A_TIMEOUT}
                       WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR})
  add_dependencies(unit_tests ${name})
endfunction()
