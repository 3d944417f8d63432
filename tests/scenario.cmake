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

# The harness that runs the real game headless inside a test process.
add_library(noruporan_harness STATIC ${CMAKE_CURRENT_SOURCE_DIR}/support/harness.cpp)
target_include_directories(noruporan_harness PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/support)
target_link_libraries(noruporan_harness PUBLIC noruporan_core noruporan_platform)
target_compile_definitions(noruporan_harness PRIVATE NORUPORAN_RUN_FOLDER="${RUN_DIR}")

# The runner as a program: exit statuses, script errors, trace, shots and folders.
add_executable(test_sim_runner
  ${CMAKE_CURRENT_SOURCE_DIR}/scenario/sim_runner/runner_test.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/scenario/sim_runner/png_reader.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/scenario/json_reader.cpp)
target_include_directories(test_sim_runner PRIVATE
  ${CMAKE_CURRENT_SOURCE_DIR}/scenario ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(test_sim_runner PRIVATE PkgConfig::LIBPNG GTest::gtest_main)
target_compile_definitions(test_sim_runner PRIVATE
  NORUPORAN_SIM_PATH="$<TARGET_FILE:noruporan-sim>" NORUPORAN_RUN_FOLDER="${RUN_DIR}"
  NORUPORAN_TESTS_FOLDER="${CMAKE_CURRENT_SOURCE_DIR}")
add_dependencies(test_sim_runner noruporan-sim)
gtest_discover_tests(test_sim_runner WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
  DISCOVERY_TIMEOUT 60)

# Scenario tests: every other folder tests/scenario/<area>/ becomes one program
# scenario_<area> that drives the game through the harness.
file(GLOB SCENARIO_AREAS LIST_DIRECTORIES true ${CMAKE_CURRENT_SOURCE_DIR}/scenario/*)
foreach(area_dir ${SCENARIO_AREAS})
  get_filename_component(area ${area_dir} NAME)
  if(IS_DIRECTORY ${area_dir} AND NOT area STREQUAL "sim_parts" AND NOT area STREQUAL "sim_runner")
    file(GLOB area_sources CONFIGURE_DEPENDS ${area_dir}/*.cpp)
    if(area_sources)
      add_executable(scenario_${area} ${area_sources})
      target_link_libraries(scenario_${area} PRIVATE noruporan_harness GTest::gtest_main)
      target_compile_definitions(scenario_${area} PRIVATE
        FIXTURE_DIR="${CMAKE_CURRENT_SOURCE_DIR}/fixtures")
      gtest_discover_tests(scenario_${area} WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
        DISCOVERY_TIMEOUT 60)
    endif()
  endif()
endforeach()
