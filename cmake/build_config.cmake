# The build configuration compiled in as constants: build_config.hpp, written from
# build_config.hpp.in. CMakeLists.txt includes this file (before project(), which takes the
# version from here); scripts/check-macos.sh runs it alone for the default configuration:
#   cmake -DOUTPUT=<dir>/build_config.hpp -P cmake/build_config.cmake
# A release changes OVMCP_VERSION here (and packaging/changelog).
set(OVMCP_VERSION 0.1.0)
set(OVMCP_DEFAULT_PRODUCTION_HOSTS
    "app.varnetis.com;eu.varnetis.com;dev.varnetis.com;app.corvella.com;eu.corvella.com;dev.corvella.com")

# Writes the header for this version and these six hosts; an unchanged header keeps its time, so
# nothing that includes it is compiled again.
function(ovmcp_write_build_config output version hosts)
  list(LENGTH hosts _count)
  if(NOT _count EQUAL 6)
    message(FATAL_ERROR "OVMCP_PRODUCTION_HOSTS must name exactly six hosts, got ${_count}")
  endif()
  set(PROJECT_VERSION "${version}")
  set(OVMCP_PRODUCTION_HOSTS_CPP "")
  foreach(h IN LISTS hosts)
    string(APPEND OVMCP_PRODUCTION_HOSTS_CPP "    \"${h}\",\n")
  endforeach()
  configure_file(${CMAKE_CURRENT_FUNCTION_LIST_DIR}/build_config.hpp.in ${output} @ONLY)
endfunction()

if(CMAKE_SCRIPT_MODE_FILE)
  ovmcp_write_build_config("${OUTPUT}" "${OVMCP_VERSION}" "${OVMCP_DEFAULT_PRODUCTION_HOSTS}")
endif()
