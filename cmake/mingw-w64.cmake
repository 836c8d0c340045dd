# Cross-building for 64-bit Windows with Debian's MinGW-w64 (posix threads, for std::thread).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(_triple x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${_triple}-gcc-posix)
set(CMAKE_CXX_COMPILER ${_triple}-g++-posix)
set(CMAKE_RC_COMPILER ${_triple}-windres)
set(CMAKE_AR ${_triple}-gcc-ar-posix)
set(CMAKE_RANLIB ${_triple}-gcc-ranlib-posix)
# OVMCP_WINDOWS_PREFIX: where scripts/windows-deps.sh put libcurl, GoogleTest and the rest.
set(CMAKE_FIND_ROOT_PATH /usr/${_triple} ${OVMCP_WINDOWS_PREFIX})
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES OVMCP_WINDOWS_PREFIX)
if(OVMCP_WINDOWS_PREFIX)
  # pkg-config must not offer the build machine's Linux libraries.
  set(ENV{PKG_CONFIG_LIBDIR} ${OVMCP_WINDOWS_PREFIX}/lib/pkgconfig)
endif()
# Programs (cmake, pkg-config) come from the build machine; libraries and headers only from
# the target's root and the dependency prefix.
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
find_program(_wine NAMES wine64 wine)
if(_wine)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${_wine})
endif()
# A static program needs zlib's archive, not its DLL's import library.
set(ZLIB_USE_STATIC_LIBS ON)
