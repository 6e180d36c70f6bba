# Cross toolchain: Linux host -> 64-bit Windows console programs (MinGW-w64, GCC).
#
# Debian packages: g++-mingw-w64-x86-64-posix (compiler; the -posix threading
# variant is required for <thread>/<mutex> with GCC 12), wine + wine64 (to run
# the .exe files from CTest).
#
#   cmake -S . -B build-win -G Ninja \
#         -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake
#
# The resulting .exe files link libgcc, libstdc++ and winpthread statically,
# so they import only DLLs that ship with Windows (KERNEL32, msvcrt, ...).
#
# The filter formats its numbers with std::to_chars, whose output is the same here as
# on Linux; printf would depend on __USE_MINGW_ANSI_STDIO (msvcrt's own printf rounds
# ties away from zero and writes NaN as "1.#QNAN").

set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(MINGW_TRIPLE x86_64-w64-mingw32)

# Prefer the explicit -posix compilers: the plain x86_64-w64-mingw32-g++ is a
# Debian alternative that points to the -win32 variant (higher priority) as
# soon as that is installed too, and the -win32 variant of GCC 12 has no
# std::thread / std::mutex.
find_program(MINGW_C_COMPILER
  NAMES ${MINGW_TRIPLE}-gcc-posix ${MINGW_TRIPLE}-gcc
  REQUIRED)
find_program(MINGW_CXX_COMPILER
  NAMES ${MINGW_TRIPLE}-g++-posix ${MINGW_TRIPLE}-g++
  REQUIRED)
find_program(MINGW_RC_COMPILER NAMES ${MINGW_TRIPLE}-windres)

set(CMAKE_C_COMPILER   "${MINGW_C_COMPILER}")
set(CMAKE_CXX_COMPILER "${MINGW_CXX_COMPILER}")
if(MINGW_RC_COMPILER)
  set(CMAKE_RC_COMPILER "${MINGW_RC_COMPILER}")
endif()

# Target headers/libraries live here; host programs are found on the host.
set(CMAKE_FIND_ROOT_PATH /usr/${MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# No MinGW runtime DLLs (libgcc_s_seh-1, libstdc++-6, libwinpthread-1).
set(CMAKE_EXE_LINKER_FLAGS_INIT    "-static -static-libgcc -static-libstdc++")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static-libgcc -static-libstdc++")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-static-libgcc -static-libstdc++")

# Run target executables (add_test, gtest_discover_tests, try_run) under Wine.
# /usr/bin/wine is Debian's wrapper; it picks /usr/lib/wine/wine64 when
# wine32 is absent. WINEDEBUG=-all silences Wine's own diagnostics (and the
# wrapper's "wine32 is missing" hint) so they don't mix into test output.
# WINEPREFIX is taken from the environment (default: $HOME/.wine); ctest needs the
# prefix and its services started beforehand, as tools/test-windows does.
if(NOT DEFINED CMAKE_CROSSCOMPILING_EMULATOR)
  find_program(MINGW_WINE NAMES wine wine64 PATHS /usr/lib/wine)
  find_program(MINGW_ENV NAMES env)
  if(MINGW_WINE AND MINGW_ENV)
    set(CMAKE_CROSSCOMPILING_EMULATOR
        "${MINGW_ENV};WINEDEBUG=-all;${MINGW_WINE}"
        CACHE STRING "Runs target executables on the build host")
  elseif(MINGW_WINE)
    set(CMAKE_CROSSCOMPILING_EMULATOR "${MINGW_WINE}"
        CACHE STRING "Runs target executables on the build host")
  endif()
endif()
