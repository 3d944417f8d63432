# Every picture, sound and the window icon are made by our own generator from the readable
# sources in assets/; the stage files are copied beside them into the run folder. The
# desktop icons of every size are made beside the build, for installing.

file(GLOB ASSETGEN_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tools/assetgen/*.cpp)
list(REMOVE_ITEM ASSETGEN_SOURCES ${CMAKE_SOURCE_DIR}/tools/assetgen/main.cpp)
add_library(noruporan_assetgen_parts STATIC ${ASSETGEN_SOURCES})
target_include_directories(noruporan_assetgen_parts PUBLIC ${CMAKE_SOURCE_DIR}/tools/assetgen)
target_link_libraries(noruporan_assetgen_parts PUBLIC
  noruporan_shared_text PkgConfig::LIBPNG PkgConfig::FREETYPE)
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
add_dependencies(noruporan_platform_sdl noruporan_assets)
