# Every picture, sound and the window icon are made by our own generator from the readable
# sources in assets/; the stage files are copied beside them into the run folder. The
# desktop icons of every size are made beside the build, for installing.

file(GLOB ASSETGEN_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tools/assetgen/*.cpp)
list(REMOVE_ITEM ASSETGEN_SOURCES ${CMAKE_SOURCE_DIR}/tools/assetgen/main.cpp)
add_library(noruporan_assetgen_parts STATIC ${ASSETGEN_SOURCES})
target_include_directories(noruporan_assetgen_parts PUBLIC ${CMAKE_SOURCE_DIR}/tools/assetgen)
target_link_libraries(noruporan_assetgen_parts PUBLIC
  PkgConfig::LIBPNG PkgConfig::FREETYPE PkgConfig::FONTCONFIG)
add_executable(noruporan-assetgen ${CMAKE_SOURCE_DIR}/tools/assetgen/main.cpp)
target_link_libraries(noruporan-assetgen PRIVATE noruporan_assetgen_parts)

file(GLOB_RECURSE ASSET_SOURCES CONFIGURE_DEPENDS
  ${CMAKE_SOURCE_DIR}/assets/palette.txt
  ${CMAKE_SOURCE_DIR}/assets/sprites/*.grid
  ${CMAKE_SOURCE_DIR}/assets/pictures/*.pic
  ${CMAKE_SOURCE_DIR}/assets/sounds/*.snd
  ${CMAKE_SOURCE_DIR}/assets/stages/*.csv)

set(ASSETS_STAMP ${CMAKE_BINARY_DIR}/generated/assets.stamp)
set(WINDOW_ICON_HEADER ${CMAKE_BINARY_DIR}/generated/window_icon.h)
set(APP_ICON_DIR ${CMAKE_BINARY_DIR}/generated/icons)
add_custom_command(
  OUTPUT ${ASSETS_STAMP} ${WINDOW_ICON_HEADER}
  COMMAND noruporan-assetgen --assets ${CMAKE_SOURCE_DIR}/assets --out ${RUN_DIR}
          --icon ${WINDOW_ICON_HEADER} --app-icons ${APP_ICON_DIR}
  COMMAND ${CMAKE_COMMAND} -E touch ${ASSETS_STAMP}
  DEPENDS noruporan-assetgen ${ASSET_SOURCES}
  COMMENT "Making the pictures, sounds and window icon"
  VERBATIM)
add_custom_target(noruporan_assets ALL DEPENDS ${ASSETS_STAMP} ${WINDOW_ICON_HEADER})
add_dependencies(noruporan_platform noruporan_assets)

# The generator's output is the same bytes on every run, and every stage must stay clearable: each script under tests/scenario/stages plays its stage
# from the title to the stage clear through the headless runner.
if(NORUPORAN_TESTS)
  enable_testing()
  add_test(NAME assetgen.repeatable
    COMMAND ${CMAKE_COMMAND} -DASSETGEN=$<TARGET_FILE:noruporan-assetgen>
            -DASSETS=${CMAKE_SOURCE_DIR}/assets -DWORK=${CMAKE_BINARY_DIR}/assetgen_repeat
            -P ${CMAKE_SOURCE_DIR}/cmake/check_assets_repeatable.cmake)
  file(GLOB STAGE_SCRIPTS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/scenario/stages/*.txt)
  foreach(script ${STAGE_SCRIPTS})
    get_filename_component(name ${script} NAME_WE)
    add_test(NAME stage_clear.${name}
      COMMAND ${CMAKE_COMMAND} -DSIM=$<TARGET_FILE:noruporan-sim> -DRUN_DIR=${RUN_DIR}
              -DSCRIPT=${script} -DWORK=${CMAKE_BINARY_DIR}/stage_clear/${name}
              -P ${CMAKE_SOURCE_DIR}/cmake/run_stage_script.cmake)
    # These runs judge whether the stage is cleared; leaks at exit are the runner's and
    # the platform's own tests' business, so the leak report is off here.
    set_tests_properties(stage_clear.${name} PROPERTIES
      ENVIRONMENT "SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy;ASAN_OPTIONS=detect_leaks=0"
      TIMEOUT 600)
  endforeach()
endif()

# The asset tests read the run folder and the desktop icons, so they need their paths and
# the files made first, and they test the generator's parts too; their target is defined later, by the
# tests folder.
function(noruporan_wire_asset_test)
  if(TARGET test_assets)
    target_compile_definitions(test_assets PRIVATE RUN_FOLDER="${RUN_DIR}"
      APP_ICON_FOLDER="${APP_ICON_DIR}")
    target_include_directories(test_assets PRIVATE ${CMAKE_BINARY_DIR}/generated)
    target_link_libraries(test_assets PRIVATE noruporan_assetgen_parts)
    add_dependencies(test_assets noruporan_assets)
  endif()
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL noruporan_wire_asset_test)
