# Fuzz targets: the stage loader, the record file, the picture reader, the WAV check with
# SDL's decoder, the runner's script parser, the replay decoder with the run stepped, and the
# board server's upload call (linked with the server's library, which brings the replay check
# and the run step). Each target is one source file with the libFuzzer entry point; its code
# is compiled in directly, so that a fuzzing build instruments it.
#
# Always: replay_<target> feeds every file of corpus/<target>/ through the target once, as
# a plain test of the ordinary build (any compiler, the project's sanitizers).
# With -DNORUPORAN_FUZZ=ON and clang: fuzz_<target>, the libFuzzer programs (target
# fuzz_all builds them); see the README for the commands that run them.
option(NORUPORAN_FUZZ "Build the libFuzzer targets (needs clang)" OFF)

set(FUZZ_DIR ${CMAKE_CURRENT_LIST_DIR})
set(FUZZ_TARGETS stage_file record_file picture wav script replay_run)
if(NORUPORAN_SERVER)
  list(APPEND FUZZ_TARGETS upload)
endif()

set(FUZZ_SOURCES_stage_file
  ${CMAKE_SOURCE_DIR}/src/world/tile_map.cpp ${CMAKE_SOURCE_DIR}/src/platform/common/line_file.cpp
  ${CMAKE_SOURCE_DIR}/src/platform/common/regular_file.cpp ${CMAKE_SOURCE_DIR}/src/platform/common/data_folder.cpp)
set(FUZZ_SOURCES_record_file
  ${CMAKE_SOURCE_DIR}/src/records/records.cpp ${CMAKE_SOURCE_DIR}/src/platform/common/safe_write.cpp
  ${CMAKE_SOURCE_DIR}/src/platform/common/regular_file.cpp
  ${CMAKE_SOURCE_DIR}/src/platform/common/quoted_text.cpp)
set(FUZZ_SOURCES_picture
  ${CMAKE_SOURCE_DIR}/src/platform/common/png_io.cpp ${CMAKE_SOURCE_DIR}/src/platform/common/regular_file.cpp)
set(FUZZ_LIBRARIES_picture PkgConfig::LIBPNG)
set(FUZZ_SOURCES_wav
  ${CMAKE_SOURCE_DIR}/src/platform/common/wav_check.cpp ${CMAKE_SOURCE_DIR}/src/platform/common/regular_file.cpp)
set(FUZZ_LIBRARIES_wav PkgConfig::SDL2)
set(FUZZ_SOURCES_script ${CMAKE_SOURCE_DIR}/src/script/script.cpp
  ${CMAKE_SOURCE_DIR}/src/platform/common/quoted_text.cpp
  ${CMAKE_SOURCE_DIR}/src/platform/common/regular_file.cpp)
# The decoder and every step of the run, compiled in; drawing and keys come from the null
# platform, which a logic-only run never reaches.
file(GLOB FUZZ_SOURCES_replay_run CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/world/*.cpp
  ${CMAKE_SOURCE_DIR}/src/records/*.cpp ${CMAKE_SOURCE_DIR}/src/run/*.cpp)
set(FUZZ_LIBRARIES_replay_run noruporan_platform_null)
set(FUZZ_DEFINITIONS_replay_run NORUPORAN_STAGE_SOURCES="${CMAKE_SOURCE_DIR}/assets/stages")
set(FUZZ_SOURCES_upload)
set(FUZZ_LIBRARIES_upload noruporan_server_lib)
set(FUZZ_DEFINITIONS_upload NORUPORAN_RUN_FOLDER="${RUN_DIR}")

if(NORUPORAN_FUZZ AND NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  message(FATAL_ERROR "NORUPORAN_FUZZ needs clang: configure with -DCMAKE_CXX_COMPILER=clang++")
endif()
if(NORUPORAN_FUZZ)
  add_custom_target(fuzz_all)
endif()

foreach(target ${FUZZ_TARGETS})
  set(sources ${FUZZ_DIR}/${target}_target.cpp ${FUZZ_DIR}/fuzz_support.cpp
    ${FUZZ_SOURCES_${target}} ${CMAKE_SOURCE_DIR}/src/platform/common/portable_file.cpp)

  add_executable(replay_${target} ${sources} ${FUZZ_DIR}/replay_main.cpp)
  target_include_directories(replay_${target} PRIVATE
    ${FUZZ_DIR} ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(replay_${target} PRIVATE ${FUZZ_LIBRARIES_${target}})
  target_compile_definitions(replay_${target} PRIVATE ${FUZZ_DEFINITIONS_${target}})
  add_dependencies(replay_${target} noruporan_assets)
  add_test(NAME fuzz_replay.${target} COMMAND replay_${target} ${FUZZ_DIR}/corpus/${target})
  set_tests_properties(fuzz_replay.${target} PROPERTIES TIMEOUT 300)

  if(NORUPORAN_FUZZ)
    add_executable(fuzz_${target} ${sources})
    target_include_directories(fuzz_${target} PRIVATE
      ${FUZZ_DIR} ${CMAKE_SOURCE_DIR}/src)
    target_compile_options(fuzz_${target} PRIVATE -fsanitize=fuzzer,address,undefined)
    target_link_options(fuzz_${target} PRIVATE -fsanitize=fuzzer,address,undefined)
    target_link_libraries(fuzz_${target} PRIVATE ${FUZZ_LIBRARIES_${target}})
    target_compile_definitions(fuzz_${target} PRIVATE ${FUZZ_DEFINITIONS_${target}})
    add_dependencies(fuzz_${target} noruporan_assets)
    add_dependencies(fuzz_all fuzz_${target})
  endif()
endforeach()
