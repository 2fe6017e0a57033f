# Cross-compiles for 64-bit Windows with Debian's MinGW-w64 GCC.
#
#   cmake -S . -B build-windows -G Ninja \
#     -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake
#
# The posix thread model of the compiler is used: the core's std::jthread,
# std::mutex and std::condition_variable_any need it (GCC's win32 thread model
# lacks them). Test programs run under Wine.

set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(ZANDROP_MINGW_TRIPLET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${ZANDROP_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${ZANDROP_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${ZANDROP_MINGW_TRIPLET}-windres)

# Libraries, headers and packages only from the MinGW tree, never the host's
# (glibc headers do not mix with MinGW's); programs from the host.
set(CMAKE_FIND_ROOT_PATH /usr/${ZANDROP_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Windows programs built here (tests, test discovery) run under Wine. Debian's
# `wine` launcher picks the 64-bit loader when no 32-bit Wine is installed;
# the loader itself is the fallback when only the wine64 package is there.
find_program(ZANDROP_WINE NAMES wine wine64 PATHS /usr/lib/wine)
if(ZANDROP_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${ZANDROP_WINE})
endif()
