# The Windows build (configured with cmake/mingw-w64-x86_64.cmake by scripts/win_build.sh):
# the same core, launch code and SDL backend as on Linux, with the IPA Gothic file shipped
# beside the program in place of fontconfig. zlib, libpng, FreeType, SDL2 and SDL2_mixer
# come static from scripts/win_deps.sh; the pictures, sounds, stages and icons from a native
# build, whose generator draws them with the Linux tools.

set(NORUPORAN_WIN_DEPS "" CACHE PATH "Prefix holding the libraries built for Windows")
set(NORUPORAN_WIN_NATIVE "" CACHE PATH "A configured native build whose run folder and icons to ship")
set(NORUPORAN_WIN_FONT /usr/share/fonts/opentype/ipafont-gothic/ipag.ttf CACHE FILEPATH
  "The IPA Gothic font file shipped with the game")
set(NORUPORAN_WIN_FONT_LICENSE /usr/share/doc/fonts-ipafont-gothic/copyright CACHE FILEPATH
  "The IPA Font License text shipped beside it")
if(NOT NORUPORAN_WIN_DEPS OR NOT NORUPORAN_WIN_NATIVE)
  message(FATAL_ERROR "The Windows build needs NORUPORAN_WIN_DEPS and NORUPORAN_WIN_NATIVE (use ./windows)")
endif()

# M_PI and the other constants that glibc's <cmath> gives a C++ program by default.
add_compile_definitions(_USE_MATH_DEFINES)

# The run folder, as on Linux: the programs with picture/, sound/, stage/ and font/ beside them.
set(RUN_DIR ${CMAKE_BINARY_DIR}/run)
file(MAKE_DIRECTORY ${RUN_DIR})

set(SDL2_DIR ${NORUPORAN_WIN_DEPS}/lib/cmake/SDL2)
find_package(SDL2 REQUIRED CONFIG)
set(SDL2_mixer_DIR ${NORUPORAN_WIN_DEPS}/lib/cmake/SDL2_mixer)
find_package(SDL2_mixer REQUIRED CONFIG)
add_library(noruporan_win_libraries INTERFACE)
target_include_directories(noruporan_win_libraries INTERFACE
  ${NORUPORAN_WIN_DEPS}/include ${NORUPORAN_WIN_DEPS}/include/SDL2
  ${NORUPORAN_WIN_DEPS}/include/freetype2)
target_link_libraries(noruporan_win_libraries INTERFACE
  SDL2_mixer::SDL2_mixer-static SDL2::SDL2-static
  ${NORUPORAN_WIN_DEPS}/lib/libfreetype.a ${NORUPORAN_WIN_DEPS}/lib/libpng16.a
  ${NORUPORAN_WIN_DEPS}/lib/libz.a)

# The layers, as in the native build.
include(cmake/layers.cmake)
file(GLOB PLATFORM_COMMON_SOURCES CONFIGURE_DEPENDS src/platform/common/*.cpp)
noruporan_layer(platform SOURCES ${PLATFORM_COMMON_SOURCES} BELOW noruporan_win_libraries)
noruporan_rule_layers()
file(GLOB LAUNCH_SOURCES CONFIGURE_DEPENDS src/launch/*.cpp)
noruporan_layer(launch SOURCES ${LAUNCH_SOURCES} BELOW noruporan_script)
# An installed game's data is in the program's own folder, where the zip puts it.
set_source_files_properties(src/launch/file_locations.cpp PROPERTIES
  COMPILE_DEFINITIONS NORUPORAN_DATA_FROM_BIN=".")

# The SDL backend: the face comes from the shipped file, and the run's figures, which read
# Linux's process and thread clocks, say they are not available.
file(GLOB PLATFORM_SDL_SOURCES CONFIGURE_DEPENDS src/platform/sdl/*.cpp)
list(REMOVE_ITEM PLATFORM_SDL_SOURCES
  ${CMAKE_SOURCE_DIR}/src/platform/sdl/japanese_face.cpp
  ${CMAKE_SOURCE_DIR}/src/platform/sdl/pass_stats.cpp)
list(APPEND PLATFORM_SDL_SOURCES
  ${CMAKE_SOURCE_DIR}/src/platform/sdl/windows/japanese_face_shipped.cpp
  ${CMAKE_SOURCE_DIR}/src/platform/sdl/windows/pass_stats_unavailable.cpp)
add_library(noruporan_platform_sdl STATIC ${PLATFORM_SDL_SOURCES})
target_include_directories(noruporan_platform_sdl PUBLIC ${NORUPORAN_WIN_NATIVE}/generated)
target_link_libraries(noruporan_platform_sdl PUBLIC noruporan_platform noruporan_win_libraries)

# The game's icon, version and UTF-8 manifest, compiled into the programs.
find_program(PYTHON3_PROGRAM python3 REQUIRED)
set(NORUPORAN_ICO ${CMAKE_BINARY_DIR}/noruporan.ico)
set(ICON_PICTURES)
foreach(size 16 32 48 64 128 256)
  list(APPEND ICON_PICTURES ${NORUPORAN_WIN_NATIVE}/generated/icons/${size}x${size}.png)
endforeach()
add_custom_command(OUTPUT ${NORUPORAN_ICO}
  COMMAND ${PYTHON3_PROGRAM} ${CMAKE_SOURCE_DIR}/packaging/windows/make_ico.py
          ${NORUPORAN_ICO} ${ICON_PICTURES}
  DEPENDS ${ICON_PICTURES} ${CMAKE_SOURCE_DIR}/packaging/windows/make_ico.py
  COMMENT "Making the Windows icon" VERBATIM)
set(NORUPORAN_MANIFEST ${CMAKE_SOURCE_DIR}/packaging/windows/noruporan.manifest)
foreach(program noruporan noruporan-sim)
  set(NORUPORAN_EXE_NAME ${program}.exe)
  configure_file(packaging/windows/noruporan.rc.in ${CMAKE_BINARY_DIR}/${program}.rc @ONLY)
  set_source_files_properties(${CMAKE_BINARY_DIR}/${program}.rc PROPERTIES
    OBJECT_DEPENDS "${NORUPORAN_ICO};${NORUPORAN_MANIFEST}")
endforeach()

# A windowed program: no console opens beside the game.
add_executable(noruporan WIN32 src/app/main.cpp ${CMAKE_BINARY_DIR}/noruporan.rc)
target_link_libraries(noruporan PRIVATE noruporan_core noruporan_platform_sdl noruporan_launch)
target_compile_definitions(noruporan PRIVATE NORUPORAN_VERSION="${PROJECT_VERSION}")
set_target_properties(noruporan PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${RUN_DIR})

file(GLOB SIM_SOURCES CONFIGURE_DEPENDS tools/sim/*.cpp)
add_executable(noruporan-sim ${SIM_SOURCES} ${CMAKE_BINARY_DIR}/noruporan-sim.rc)
target_link_libraries(noruporan-sim PRIVATE noruporan_core noruporan_script noruporan_platform_sdl
  noruporan_launch)
target_compile_definitions(noruporan-sim PRIVATE NORUPORAN_VERSION="${PROJECT_VERSION}")
set_target_properties(noruporan-sim PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${RUN_DIR})

# The data and the font with its licence, beside the programs.
add_custom_target(noruporan_win_data ALL
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${NORUPORAN_WIN_NATIVE}/run/picture ${RUN_DIR}/picture
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${NORUPORAN_WIN_NATIVE}/run/sound ${RUN_DIR}/sound
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${NORUPORAN_WIN_NATIVE}/run/stage ${RUN_DIR}/stage
  COMMAND ${CMAKE_COMMAND} -E copy ${NORUPORAN_WIN_FONT} ${RUN_DIR}/font/ipag.ttf
  COMMAND ${CMAKE_COMMAND} -E copy ${NORUPORAN_WIN_FONT_LICENSE}
          ${RUN_DIR}/font/IPA_Font_License.txt
  VERBATIM)

# The zip a Windows player unpacks: one folder, the programs and everything they read.
set(NORUPORAN_WIN_ZIP ${CMAKE_BINARY_DIR}/Noruporan-win64.zip)
add_custom_target(noruporan_win_zip
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${CMAKE_BINARY_DIR}/zip ${NORUPORAN_WIN_ZIP}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/zip/Noruporan
  COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:noruporan> $<TARGET_FILE:noruporan-sim>
          ${CMAKE_BINARY_DIR}/zip/Noruporan
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${RUN_DIR}/picture ${CMAKE_BINARY_DIR}/zip/Noruporan/picture
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${RUN_DIR}/sound ${CMAKE_BINARY_DIR}/zip/Noruporan/sound
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${RUN_DIR}/stage ${CMAKE_BINARY_DIR}/zip/Noruporan/stage
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${RUN_DIR}/font ${CMAKE_BINARY_DIR}/zip/Noruporan/font
  COMMAND ${CMAKE_COMMAND} -E chdir ${CMAKE_BINARY_DIR}/zip
          ${CMAKE_COMMAND} -E tar cf ${NORUPORAN_WIN_ZIP} --format=zip Noruporan
  DEPENDS noruporan noruporan-sim noruporan_win_data
  VERBATIM)

# The unit tests of every area but the generated assets (which need the Linux generator),
# run through Wine by the native build's tests (tests/windows.cmake), on googletest's sources
# as Debian ships them. The few POSIX calls they make to set up their scenes come from a
# header of their own.
if(NORUPORAN_TESTS AND EXISTS /usr/src/googletest/CMakeLists.txt)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
  # googletest's own warnings are not ours to keep out.
  foreach(target gtest gtest_main)
    get_target_property(options ${target} COMPILE_OPTIONS)
    list(REMOVE_ITEM options -Werror)
    set_target_properties(${target} PROPERTIES COMPILE_OPTIONS "${options}")
  endforeach()

  set(TEST_POSIX_HEADER ${CMAKE_SOURCE_DIR}/tests/support/windows/posix_for_tests.h)
  add_library(noruporan_test_support STATIC tests/support/fake_platform.cpp
    tests/support/scratch_folder.cpp)
  target_include_directories(noruporan_test_support PUBLIC tests/support src)
  target_link_libraries(noruporan_test_support PUBLIC noruporan_platform)
  target_compile_options(noruporan_test_support PRIVATE -include ${TEST_POSIX_HEADER})

  file(GLOB UNIT_AREAS LIST_DIRECTORIES true CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/unit/*)
  foreach(area_dir ${UNIT_AREAS})
    get_filename_component(area ${area_dir} NAME)
    if(NOT IS_DIRECTORY ${area_dir} OR area STREQUAL "assets")
      continue()
    endif()
    file(GLOB area_sources CONFIGURE_DEPENDS ${area_dir}/*.cpp)
    # Linux's alone: named pipes, alarms and child processes (file kinds, the records'
    # writer killed mid-save), the replay check against the native run folder, and the
    # permission bits under a umask, which Windows' files do not have.
    list(REMOVE_ITEM area_sources ${CMAKE_SOURCE_DIR}/tests/unit/run/file_kinds_test.cpp
      ${CMAKE_SOURCE_DIR}/tests/unit/records/records_file_test.cpp
      ${CMAKE_SOURCE_DIR}/tests/unit/run/replay_verify_test.cpp
      ${CMAKE_SOURCE_DIR}/tests/unit/records/file_modes_test.cpp)
    add_executable(test_${area} ${area_sources})
    target_link_libraries(test_${area} PRIVATE noruporan_core noruporan_test_support gtest_main)
    target_compile_definitions(test_${area} PRIVATE
      FIXTURE_DIR="${CMAKE_SOURCE_DIR}/tests/fixtures")
    target_compile_options(test_${area} PRIVATE -include ${TEST_POSIX_HEADER})
    set_target_properties(test_${area} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  endforeach()
endif()
