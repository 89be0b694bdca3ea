# Cross-builds brixnel.exe and its tests for 64-bit Windows with MinGW-w64
# (Debian: g++-mingw-w64-x86-64-posix; the -posix variant has the threads
# GoogleTest needs). Tests run through Wine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)

set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Static executables need no MinGW DLLs next to them, on Windows or in Wine.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

find_program(BRIXNEL_WINE NAMES wine64 wine)
if(BRIXNEL_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${BRIXNEL_WINE})
  # Wine shows the Unix file system as drive Z:, so the tests find the
  # program and the examples there.
  set(BRIXNEL_TEST_PATH_PREFIX "Z:" CACHE STRING "")
endif()
