# The headless runner's tests and the scenario tests that drive the real game headless.

# The runner's script, command-line and trace code, tested without the platform.
set(SIM_DIR ${CMAKE_SOURCE_DIR}/tools/sim)
add_executable(test_sim_parts
  ${CMAKE_CURRENT_SOURCE_DIR}/scenario/sim_parts/script_test.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/scenario/sim_parts/command_line_test.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/scenario/sim_parts/trace_test.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/scenario/json_reader.cpp
  ${SIM_DIR}/command_line.cpp
  ${SIM_DIR}/trace.cpp)
target_include_directories(test_sim_parts PRIVATE
  ${SIM_DIR} ${CMAKE_SOURCE_DIR}/src ${CMAKE_CURRENT_SOURCE_DIR}/scenario)
target_link_libraries(test_sim_parts PRIVATE noruporan_launch GTest::gtest_main)
gtest_discover_tests(test_sim_parts WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
  DISCOVERY_TIMEOUT 60)

# The harness that runs the real game headless inside a test process.
add_library(noruporan_harness STATIC ${CMAKE_CURRENT_SOURCE_DIR}/support/harness.cpp)
target_include_directories(noruporan_harness PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/support)
target_link_libraries(noruporan_harness PUBLIC noruporan_core noruporan_platform_sdl)
target_compile_definitions(noruporan_harness PRIVATE NORUPORAN_RUN_FOLDER="${RUN_DIR}")

# The runner as a program: exit statuses, script errors, trace, shots and folders.
add_executable(test_sim_runner
  ${CMAKE_CURRENT_SOURCE_DIR}/scenario/sim_runner/runner_test.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/scenario/json_reader.cpp)
target_include_directories(test_sim_runner PRIVATE
  ${CMAKE_CURRENT_SOURCE_DIR}/scenario ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(test_sim_runner PRIVATE noruporan_test_png noruporan_test_scratch GTest::gtest_main)
target_compile_definitions(test_sim_runner PRIVATE
  NORUPORAN_SIM_PATH="$<TARGET_FILE:noruporan-sim>" NORUPORAN_RUN_FOLDER="${RUN_DIR}"
  NORUPORAN_TESTS_FOLDER="${CMAKE_CURRENT_SOURCE_DIR}")
add_dependencies(test_sim_runner noruporan-sim)
gtest_discover_tests(test_sim_runner WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
  DISCOVERY_TIMEOUT 60)

# Scenario tests: every other folder tests/scenario/<area>/ becomes one program
# scenario_<area> that drives the game through the harness; stages/ holds the runner's
# scripts below.
noruporan_add_area_tests(scenario ${CMAKE_CURRENT_SOURCE_DIR}/scenario
  LIBRARIES noruporan_harness noruporan_script noruporan_test_scratch
  SKIP sim_parts sim_runner stages)

# Every stage must stay clearable: each script under tests/scenario/stages plays its stage
# from the title to the stage clear through the headless runner.
file(GLOB STAGE_SCRIPTS CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/scenario/stages/*.txt)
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
