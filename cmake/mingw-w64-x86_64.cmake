# Cross-compiling for 64-bit Windows with Debian's MinGW-w64, the POSIX-thread flavour: the
# win32-thread compiler has no std::thread, which the game's saving and loading threads use.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(NORUPORAN_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${NORUPORAN_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${NORUPORAN_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${NORUPORAN_MINGW_TRIPLE}-windres)
set(CMAKE_AR ${NORUPORAN_MINGW_TRIPLE}-ar CACHE FILEPATH "")
set(CMAKE_RANLIB ${NORUPORAN_MINGW_TRIPLE}-ranlib CACHE FILEPATH "")

# Libraries and headers come from the MinGW root and the prefix given in CMAKE_FIND_ROOT_PATH
# (the dependencies' build-win/deps/prefix), never from this Linux machine; programs from it.
list(APPEND CMAKE_FIND_ROOT_PATH /usr/${NORUPORAN_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The programs carry the compiler's own run-time libraries (libstdc++, libgcc, winpthread)
# inside, so the folder needs no DLL beside them.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# Test programs run through Wine where it is installed.
find_program(NORUPORAN_WINE NAMES wine wine64)
if(NORUPORAN_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${NORUPORAN_WINE})
endif()
