# The Claude Desktop bundle (.mcpb): a zip of the program, stripped, beside the manifest.json
# that the built program writes about itself (the hidden `ov-mcp __mcpb-manifest`), so the
# manifest's tool list always matches the program's. A Windows build makes it with everything
# else (a cross build runs the program under its emulator), as ov-mcp-<version>-win64.mcpb;
# elsewhere the target ovmcp_bundle makes it on request (the desktop app runs on macOS too).
if(CMAKE_CROSSCOMPILING AND NOT CMAKE_CROSSCOMPILING_EMULATOR)
  message(STATUS "No Claude Desktop bundle: a cross build runs its program only with CMAKE_CROSSCOMPILING_EMULATOR")
  return()
endif()

if(WIN32)
  set(_system win64)
elseif(APPLE)
  set(_system macos-${CMAKE_SYSTEM_PROCESSOR})
else()
  string(TOLOWER ${CMAKE_SYSTEM_NAME}-${CMAKE_SYSTEM_PROCESSOR} _system)
endif()
set(OVMCP_BUNDLE ${CMAKE_BINARY_DIR}/ov-mcp-${PROJECT_VERSION}-${_system}.mcpb)
set(_stage ${CMAKE_BINARY_DIR}/bundle)
set(_program ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:ov-mcp>)
if(CMAKE_CROSSCOMPILING_EMULATOR MATCHES "wine")
  # A wine prefix of the build tree's own, so that building touches nothing of the user's, made
  # without asking for Mono or Gecko.
  set(_program ${CMAKE_COMMAND} -E env WINEPREFIX=${CMAKE_BINARY_DIR}/wine WINEDEBUG=-all WINEDLLOVERRIDES=mscoree,mshtml=
      ${_program})
endif()
set(_copy ${CMAKE_COMMAND} -E copy $<TARGET_FILE:ov-mcp> ${_stage}/$<TARGET_FILE_NAME:ov-mcp>)
if(CMAKE_STRIP)
  set(_copy ${CMAKE_STRIP} -o ${_stage}/$<TARGET_FILE_NAME:ov-mcp> $<TARGET_FILE:ov-mcp>)
endif()

add_custom_command(OUTPUT ${OVMCP_BUNDLE}
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${_stage}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${_stage}
  COMMAND ${CMAKE_COMMAND} -DOUTPUT=${_stage}/manifest.json -P ${CMAKE_SOURCE_DIR}/cmake/write_output.cmake
          -- ${_program} __mcpb-manifest
  COMMAND ${_copy}
  COMMAND ${CMAKE_COMMAND} -E chdir ${_stage}
          ${CMAKE_COMMAND} -E tar cf ${OVMCP_BUNDLE} --format=zip manifest.json $<TARGET_FILE_NAME:ov-mcp>
  DEPENDS ov-mcp ${CMAKE_SOURCE_DIR}/cmake/write_output.cmake
  VERBATIM)
if(WIN32)
  add_custom_target(ovmcp_bundle ALL DEPENDS ${OVMCP_BUNDLE})
else()
  add_custom_target(ovmcp_bundle DEPENDS ${OVMCP_BUNDLE})
endif()
