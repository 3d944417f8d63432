# The headless runner's tests and the scenario tests that drive the real game headless.

# The runner's script, command-line and trace code, tested without the platform.
set(SIM_DIR ${CMAKE_SOURCE_DIR}/tools/sim)
add_executable(test_sim_parts
  ${CMAKE_CURRENT_SOURCE_DIR}/scenario/sim_parts/script_test.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/scenario/sim_parts/command_line_test.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/scenario/sim_parts/trace_test.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/scenario/json_reader.cpp
  ${SIM_DIR}/script.cpp
  ${SIM_DIR}/command_line.cpp
  ${SIM_DIR}/trace.cpp)
target_include_directories(test_sim_parts PRIVATE
  ${SIM_DIR} ${CMAKE_SOURCE_DIR}/src ${CMAKE_CURRENT_SOURCE_DIR}/scenario)
target_link_libraries(test_sim_parts PRIVATE GTest::gtest_main)
gtest_discover_tests(test_sim_parts WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
  DISCOVERY_TIMEOUT 60)
