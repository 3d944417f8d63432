# The browser build (configured with emcmake): the same core and the stage reader, the
# backend in src/app/platform_web, the desktop's glyph, UTF-8, scan-code, PNG and WAV code, and the
# runner's script reader for the page's scripted mode. zlib, libpng and FreeType come from
# scripts/web_deps.sh; the pictures, sounds and stages from a native build's run folder.

set(NORUPORAN_WEB_DEPS "" CACHE PATH "Prefix holding zlib, libpng and FreeType built for the web")
set(NORUPORAN_WEB_ASSETS "" CACHE PATH "A run folder with picture/, sound/ and stage/")
set(NORUPORAN_WEB_SITE ${CMAKE_BINARY_DIR}/site CACHE PATH "Where the page is written")
if(NOT NORUPORAN_WEB_DEPS OR NOT NORUPORAN_WEB_ASSETS)
  message(FATAL_ERROR "The web build needs NORUPORAN_WEB_DEPS and NORUPORAN_WEB_ASSETS (use ./web)")
endif()

file(GLOB WEB_CORE_SOURCES CONFIGURE_DEPENDS
  src/app/*.cpp src/world/*.cpp src/run/*.cpp src/screens/*.cpp src/records/*.cpp)
list(REMOVE_ITEM WEB_CORE_SOURCES ${CMAKE_SOURCE_DIR}/src/app/main.cpp)
list(APPEND WEB_CORE_SOURCES ${CMAKE_SOURCE_DIR}/src/launch/data_folder.cpp
  ${CMAKE_SOURCE_DIR}/src/platform/common/portable_file.cpp)
file(GLOB WEB_BACKEND_SOURCES CONFIGURE_DEPENDS src/app/platform_web/*.cpp)
set(WEB_SHARED_SOURCES
  src/app/platform_sdl/freetype_glyph.cpp
  src/app/platform_sdl/glyph_raster.cpp
  src/app/platform_sdl/input_map.cpp
  src/app/platform_sdl/png_io.cpp
  src/app/platform_sdl/utf8.cpp
  src/app/platform_sdl/wav_check.cpp
  tools/sim/script.cpp)

add_executable(noruporan_web ${WEB_CORE_SOURCES} ${WEB_BACKEND_SOURCES} ${WEB_SHARED_SOURCES})
set_target_properties(noruporan_web PROPERTIES OUTPUT_NAME index SUFFIX .html
  RUNTIME_OUTPUT_DIRECTORY ${NORUPORAN_WEB_SITE})
target_include_directories(noruporan_web PRIVATE src tools/sim
  ${NORUPORAN_WEB_DEPS}/include ${NORUPORAN_WEB_DEPS}/include/freetype2)
target_link_libraries(noruporan_web PRIVATE
  ${NORUPORAN_WEB_DEPS}/lib/libpng16.a ${NORUPORAN_WEB_DEPS}/lib/libfreetype.a
  ${NORUPORAN_WEB_DEPS}/lib/libz.a)

set(WEB_PAGE_FILES
  ${CMAKE_SOURCE_DIR}/src/app/platform_web/shell.html
  ${CMAKE_SOURCE_DIR}/src/app/platform_web/runtime.js)
set_property(TARGET noruporan_web APPEND PROPERTY LINK_DEPENDS ${WEB_PAGE_FILES})
# SHELL: keeps the repeated options, which CMake would otherwise merge into one.
target_link_options(noruporan_web PRIVATE
  "SHELL:--shell-file ${CMAKE_SOURCE_DIR}/src/app/platform_web/shell.html"
  "SHELL:--pre-js ${CMAKE_SOURCE_DIR}/src/app/platform_web/runtime.js"
  "SHELL:--preload-file ${NORUPORAN_WEB_ASSETS}/picture@/game/picture"
  "SHELL:--preload-file ${NORUPORAN_WEB_ASSETS}/sound@/game/sound"
  "SHELL:--preload-file ${NORUPORAN_WEB_ASSETS}/stage@/game/stage"
  -sALLOW_MEMORY_GROWTH=1 -sFORCE_FILESYSTEM=1 -sMINIFY_HTML=0
  "-sEXPORTED_RUNTIME_METHODS=['ccall']")
