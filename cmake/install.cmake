# What `cmake --install` puts where. On Linux and macOS: the program, its shell completions
# and manual page where the shells and man look for them, and the README, changelog and
# licence in the documentation folder. The completions and the page are written at build
# time by the built program itself, so they always match its commands. The licence, in
# Debian's copyright format, is written with the other packaging rules (package.cmake).
include(GNUInstallDirs)
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

if(WIN32)
  # One folder to unzip: the program beside its README and licence. Windows shells find no
  # completion files and there is no man, so neither is made.
  install(TARGETS ov-mcp RUNTIME DESTINATION .)
  install(FILES README.md DESTINATION .)
  install(FILES LICENSE DESTINATION . RENAME LICENSE.txt)
  return()
endif()

install(TARGETS ov-mcp RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})

# zsh reads vendor-completions on Debian and site-functions elsewhere (Homebrew's zsh).
if(APPLE)
  set(_zsh_dir ${CMAKE_INSTALL_DATADIR}/zsh/site-functions)
else()
  set(_zsh_dir ${CMAKE_INSTALL_DATADIR}/zsh/vendor-completions)
endif()
set(OVMCP_ZSH_COMPLETION_DIR ${_zsh_dir} CACHE STRING "Where zsh completion functions are installed")

set(_docs ${CMAKE_BINARY_DIR}/docs)
find_program(OVMCP_GZIP gzip REQUIRED)

# ovmcp_write_output(<file> [GZIP] COMMAND <command...>): <file> at build time from what the
# command prints.
set(_generated "")
function(ovmcp_write_output file)
  cmake_parse_arguments(A "GZIP" "" "COMMAND;DEPENDS" ${ARGN})
  set(gzip "")
  if(A_GZIP)
    set(gzip -DGZIP=${OVMCP_GZIP})
  endif()
  add_custom_command(OUTPUT ${file}
    COMMAND ${CMAKE_COMMAND} -DOUTPUT=${file} ${gzip} -P ${CMAKE_SOURCE_DIR}/cmake/write_output.cmake -- ${A_COMMAND}
    DEPENDS ${CMAKE_SOURCE_DIR}/cmake/write_output.cmake ${A_DEPENDS}
    VERBATIM)
  set(_generated ${_generated} ${file} PARENT_SCOPE)
endfunction()

# Debian wants the changelog compressed; it is the same on every system.
ovmcp_write_output(${_docs}/changelog.gz GZIP
  COMMAND ${CMAKE_COMMAND} -E cat ${CMAKE_SOURCE_DIR}/packaging/changelog
  DEPENDS ${CMAKE_SOURCE_DIR}/packaging/changelog)
install(FILES ${_docs}/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})

if(CMAKE_CROSSCOMPILING AND NOT CMAKE_CROSSCOMPILING_EMULATOR)
  message(STATUS "No completions or manual page: a cross build runs its program only with CMAKE_CROSSCOMPILING_EMULATOR")
else()
  # An emulator, when set, runs the cross-built program.
  set(_program ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:ov-mcp>)
  ovmcp_write_output(${_docs}/ov-mcp.bash COMMAND ${_program} completion bash DEPENDS ov-mcp)
  ovmcp_write_output(${_docs}/_ov-mcp COMMAND ${_program} completion zsh DEPENDS ov-mcp)
  ovmcp_write_output(${_docs}/ov-mcp.fish COMMAND ${_program} completion fish DEPENDS ov-mcp)
  ovmcp_write_output(${_docs}/ov-mcp.1.gz GZIP COMMAND ${_program} __man "ov-mcp ${PROJECT_VERSION}" DEPENDS ov-mcp)
  install(FILES ${_docs}/ov-mcp.bash DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME ov-mcp)
  install(FILES ${_docs}/_ov-mcp DESTINATION ${OVMCP_ZSH_COMPLETION_DIR})
  install(FILES ${_docs}/ov-mcp.fish DESTINATION ${CMAKE_INSTALL_DATADIR}/fish/vendor_completions.d)
  install(FILES ${_docs}/ov-mcp.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endif()
add_custom_target(ovmcp_docs ALL DEPENDS ${_generated})
