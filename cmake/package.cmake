# Release packages, made by CPack from what `cmake --install` installs (scripts/package.sh):
# a Debian package and a .tar.gz on Linux, a .zip of ov-mcp.exe with its README and licence
# from the Windows build.
set(OVMCP_PACKAGE_MAINTAINER "ov-mcp maintainers <maintainers@users.noreply.c-seed-48aa62da.example>"
    CACHE STRING "Name and address in the packages' Maintainer field")

set(CPACK_PACKAGE_NAME ov-mcp)
set(CPACK_PACKAGE_VENDOR "The ov-mcp developers")
set(CPACK_PACKAGE_CONTACT "${OVMCP_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "MCP server that gives AI agents the Varnetis API")
set(CPACK_PACKAGE_DESCRIPTION
    "ov-mcp serve is a Model Context Protocol server that AI agents (desktop chat
apps, code editors, coding agents) start as a child process. It offers one tool
per operation of the Varnetis REST API: applications, users, contracts,
devices, people, teams, audit log and workflows; read-only unless started with
--enable-writes.

ov-mcp login keeps the API client credentials in the desktop's Secret Service
(GNOME Keyring or KWallet), and ov-mcp install registers the server with
Cursor, VS Code, GitHub Copilot CLI, Claude Desktop, OpenCode, Claude Code,
Codex or Factory Droid.")
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_SOURCE_DIR}/LICENSE)
set(CPACK_RESOURCE_FILE_README ${CMAKE_SOURCE_DIR}/README.md)
# The packages carry the program without its debug information (the build tree keeps it).
set(CPACK_STRIP_FILES ON)

if(WIN32)
  set(CPACK_GENERATOR ZIP)
  # CPack would call a MinGW build "win32" whatever its width.
  if(CMAKE_SIZEOF_VOID_P EQUAL 8)
    set(CPACK_SYSTEM_NAME win64)
  endif()
else()
  # The licence in Debian's copyright format, which every Linux user can read as it is.
  file(STRINGS ${CMAKE_SOURCE_DIR}/LICENSE _licence)
  set(_copyright "")
  set(_body "")
  foreach(line IN LISTS _licence)
    if(line MATCHES "^Copyright \\(c\\) (.*)$")
      set(_copyright "${CMAKE_MATCH_1}")
    elseif(_copyright)
      if(line STREQUAL "")
        string(APPEND _body "\n .")
      else()
        string(APPEND _body "\n ${line}")
      endif()
    endif()
  endforeach()
  string(REGEX REPLACE "^\n \\." "" _body "${_body}")
  file(CONFIGURE OUTPUT ${_docs}/copyright CONTENT
"Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: ov-mcp
Comment: The program contains code of CLI11 (BSD-3-Clause) and nlohmann/json (MIT),
 and of the GNU C++ library (GPL-3 with the GCC Runtime Library Exception), which
 it links statically.

Files: *
Copyright: ${_copyright}
License: MIT${_body}
" @ONLY)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/LICENSE)
  install(FILES ${_docs}/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})

  set(CPACK_GENERATOR DEB TGZ)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  # Dependencies as dpkg-shlibdeps reads them from the program's shared libraries.
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  set(CPACK_DEBIAN_PACKAGE_SECTION utils)
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  if(CMAKE_SYSTEM_NAME STREQUAL "Linux")
    # src/platform/http loads libcurl.so.4 at run time, where dpkg-shlibdeps cannot see it: the
    # package depends on the one that ships the libcurl this build compiled against, at least
    # at that version.
    get_target_property(_curl CURL::libcurl LOCATION)
    get_filename_component(_curl_dir "${_curl}" DIRECTORY)
    execute_process(COMMAND dpkg-query -S "${_curl_dir}/libcurl.so.4"
                    OUTPUT_VARIABLE _curl_owner RESULT_VARIABLE _status ERROR_QUIET)
    if(_status EQUAL 0 AND _curl_owner MATCHES "^([^:,]+)")
      set(CPACK_DEBIAN_PACKAGE_DEPENDS "${CMAKE_MATCH_1} (>= ${CURL_VERSION_STRING})")
    else()
      message(STATUS "No Debian package ships ${_curl_dir}/libcurl.so.4: a Debian package made here would not depend on libcurl")
    endif()
  endif()
endif()
include(CPack)
