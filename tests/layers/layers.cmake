# The layers: every include of src/ runs down the order of cmake/layers.cmake, and the
# check itself names an include that runs upward (a small tree with one such include).
find_program(PYTHON3_FOR_LAYERS python3 REQUIRED)
add_test(NAME layers.includes_run_down
  COMMAND ${PYTHON3_FOR_LAYERS} ${CMAKE_CURRENT_LIST_DIR}/check_layers.py
          ${CMAKE_SOURCE_DIR}/src ${NORUPORAN_LAYERS})
add_test(NAME layers.check_names_an_upward_include
  COMMAND ${PYTHON3_FOR_LAYERS} ${CMAKE_CURRENT_LIST_DIR}/check_layers.py
          ${CMAKE_CURRENT_LIST_DIR}/upward ${NORUPORAN_LAYERS})
set_tests_properties(layers.check_names_an_upward_include PROPERTIES
  PASS_REGULAR_EXPRESSION "world/tile_map.cpp:2: world/ includes game/game_state.h of the higher layer game/")
