# The browser build (configured with emcmake): the platform's common code, the same core,
# the backend in src/platform/web, and the script reader for the page's scripted mode. zlib, libpng and FreeType come from
# scripts/web_deps.sh; the pictures, sounds and stages from a native build's run folder.

set(NORUPORAN_WEB_DEPS "" CACHE PATH "Prefix holding zlib, libpng and FreeType built for the web")
set(NORUPORAN_WEB_ASSETS "" CACHE PATH "A run folder with picture/, sound/ and stage/")
set(NORUPORAN_WEB_SITE ${CMAKE_BINARY_DIR}/site CACHE PATH "Where the page is written")
if(NOT NORUPORAN_WEB_DEPS OR NOT NORUPORAN_WEB_ASSETS)
  message(FATAL_ERROR "The web build needs NORUPORAN_WEB_DEPS and NORUPORAN_WEB_ASSETS (use ./web)")
endif()

file(GLOB WEB_CORE_SOURCES CONFIGURE_DEPENDS
  src/platform/common/*.cpp src/world/*.cpp src/records/*.cpp src/online/*.cpp src/run/*.cpp
  src/game/*.cpp
  src/screens/*.cpp src/frame/*.cpp src/script/*.cpp)
file(GLOB WEB_BACKEND_SOURCES CONFIGURE_DEPENDS src/platform/web/*.cpp src/online/web/*.cpp)

add_executable(noruporan_web src/app/page_main.cpp ${WEB_CORE_SOURCES} ${WEB_BACKEND_SOURCES})
set_target_properties(noruporan_web PROPERTIES OUTPUT_NAME index SUFFIX .html
  RUNTIME_OUTPUT_DIRECTORY ${NORUPORAN_WEB_SITE})
include(cmake/layers.cmake)
noruporan_json_include_dir(json_dir)
target_include_directories(noruporan_web SYSTEM PRIVATE ${json_dir})
target_include_directories(noruporan_web PRIVATE src
  ${NORUPORAN_WEB_DEPS}/include ${NORUPORAN_WEB_DEPS}/include/freetype2)
target_link_libraries(noruporan_web PRIVATE
  ${NORUPORAN_WEB_DEPS}/lib/libpng16.a ${NORUPORAN_WEB_DEPS}/lib/libfreetype.a
  ${NORUPORAN_WEB_DEPS}/lib/libz.a)

set(WEB_PAGE_FILES
  ${CMAKE_SOURCE_DIR}/src/platform/web/shell.html
  ${CMAKE_SOURCE_DIR}/src/platform/web/runtime.js)
set_property(TARGET noruporan_web APPEND PROPERTY LINK_DEPENDS ${WEB_PAGE_FILES})
# SHELL: keeps the repeated options, which CMake would otherwise merge into one.
target_link_options(noruporan_web PRIVATE
  "SHELL:--shell-file ${CMAKE_SOURCE_DIR}/src/platform/web/shell.html"
  "SHELL:--pre-js ${CMAKE_SOURCE_DIR}/src/platform/web/runtime.js"
  "SHELL:--preload-file ${NORUPORAN_WEB_ASSETS}/picture@/game/picture"
  "SHELL:--preload-file ${NORUPORAN_WEB_ASSETS}/sound@/game/sound"
  "SHELL:--preload-file ${NORUPORAN_WEB_ASSETS}/stage@/game/stage"
  -sALLOW_MEMORY_GROWTH=1 -sFORCE_FILESYSTEM=1 -sMINIFY_HTML=0
  "-sEXPORTED_RUNTIME_METHODS=['ccall','HEAPU8']")
