# The layers of the source tree, lowest first. Each folder src/<layer>/ is one library whose
# include path shows its own headers and those of the layers below it and nothing above, so
# an include that runs upward fails to compile; tests/layers/check_layers.py reads the
# include lines against the same order.
set(NORUPORAN_LAYERS platform world records online run game screens frame script launch server app)

# Every layer's headers are reached as "<layer>/name.h" through a folder of its own that
# holds a single link to src/<layer>.
function(noruporan_layer_include_dir layer out)
  set(dir ${CMAKE_BINARY_DIR}/layers/${layer})
  if(NOT EXISTS ${dir}/${layer})
    file(MAKE_DIRECTORY ${dir})
    file(CREATE_LINK ${CMAKE_SOURCE_DIR}/src/${layer} ${dir}/${layer} SYMBOLIC)
  endif()
  set(${out} ${dir} PARENT_SCOPE)
endfunction()

# nlohmann-json is headers alone: a folder holding a link to the system's nlohmann/ folder
# and nothing else gives it to the cross builds too, without the system's other headers.
function(noruporan_json_include_dir out)
  set(dir ${CMAKE_BINARY_DIR}/json_include)
  if(NOT EXISTS ${dir}/nlohmann)
    find_path(NORUPORAN_JSON_HEADERS nlohmann/json.hpp PATHS /usr/include /usr/local/include
      NO_CMAKE_FIND_ROOT_PATH REQUIRED)
    file(MAKE_DIRECTORY ${dir})
    file(CREATE_LINK ${NORUPORAN_JSON_HEADERS}/nlohmann ${dir}/nlohmann SYMBOLIC)
  endif()
  set(${out} ${dir} PARENT_SCOPE)
endfunction()

# noruporan_layer(<layer> SOURCES ... BELOW <libraries of lower layers> ...)
function(noruporan_layer layer)
  cmake_parse_arguments(LAYER "" "" "SOURCES;BELOW" ${ARGN})
  noruporan_layer_include_dir(${layer} include_dir)
  add_library(noruporan_${layer} STATIC ${LAYER_SOURCES})
  target_include_directories(noruporan_${layer} PUBLIC ${include_dir})
  target_link_libraries(noruporan_${layer} PUBLIC ${LAYER_BELOW})
endfunction()

# The game's rules and what sits over them, each folder one library over the one below it.
function(noruporan_rule_layers)
  noruporan_json_include_dir(json_dir)
  foreach(layer world records online run game screens frame script)
    file(GLOB layer_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/${layer}/*.cpp)
    list(FIND NORUPORAN_LAYERS ${layer} index)
    math(EXPR below_index "${index} - 1")
    list(GET NORUPORAN_LAYERS ${below_index} below)
    noruporan_layer(${layer} SOURCES ${layer_sources} BELOW noruporan_${below})
  endforeach()
  # The board's answers are read with nlohmann-json, header-only, in every build.
  target_include_directories(noruporan_online SYSTEM PUBLIC ${json_dir})
  # Everything a program of the game links besides a backend: the rules up to the frame pass.
  add_library(noruporan_core INTERFACE)
  target_link_libraries(noruporan_core INTERFACE noruporan_frame)
endfunction()
