# Tests of how the programs start: the game's command line, where the files live, and both
# programs run as a player runs them, installed or in a run folder.
file(GLOB LAUNCH_TEST_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/launch/*.cpp)
add_executable(test_launch ${LAUNCH_TEST_SOURCES})
target_link_libraries(test_launch PRIVATE noruporan_launch GTest::gtest_main)
target_compile_definitions(test_launch PRIVATE
  NORUPORAN_GAME_PATH="$<TARGET_FILE:noruporan>"
  NORUPORAN_SIM_PATH="$<TARGET_FILE:noruporan-sim>"
  NORUPORAN_RUN_FOLDER="${RUN_DIR}"
  NORUPORAN_STAGE1_SCRIPT="${CMAKE_CURRENT_SOURCE_DIR}/scenario/stages/stage1.txt"
  NORUPORAN_VERSION="${PROJECT_VERSION}")
add_dependencies(test_launch noruporan noruporan-sim noruporan_assets)
gtest_discover_tests(test_launch WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
  PROPERTIES TIMEOUT 900 ENVIRONMENT "ASAN_OPTIONS=detect_leaks=0"
  DISCOVERY_TIMEOUT 60)

# Each installed program's manual page describes exactly the options of its table.
find_program(PYTHON3_FOR_PAGES python3 REQUIRED)
add_test(NAME launch.manual_pages_match_option_tables
  COMMAND ${PYTHON3_FOR_PAGES} ${CMAKE_CURRENT_SOURCE_DIR}/launch/manual_pages_test.py
          $<TARGET_FILE:noruporan> ${CMAKE_SOURCE_DIR}/packaging/noruporan.6.in
          $<TARGET_FILE:noruporan-sim> ${CMAKE_SOURCE_DIR}/packaging/noruporan-sim.6.in)
set_tests_properties(launch.manual_pages_match_option_tables PROPERTIES
  ENVIRONMENT "ASAN_OPTIONS=detect_leaks=0")
if(NORUPORAN_SERVER)
  add_test(NAME launch.server_manual_page_matches_its_option_table
    COMMAND ${PYTHON3_FOR_PAGES} ${CMAKE_CURRENT_SOURCE_DIR}/launch/manual_pages_test.py
            $<TARGET_FILE:noruporan-server> ${CMAKE_SOURCE_DIR}/packaging/noruporan-server.8.in)
  set_tests_properties(launch.server_manual_page_matches_its_option_table PROPERTIES
    ENVIRONMENT "ASAN_OPTIONS=detect_leaks=0")
endif()

# A first start follows the locale, seen in the game's own window on a private Xvfb.
find_program(XVFB_FOR_LAUNCH Xvfb)
find_program(XDOTOOL_FOR_LAUNCH xdotool)
find_program(OPENBOX_FOR_LAUNCH openbox)
if(XVFB_FOR_LAUNCH AND XDOTOOL_FOR_LAUNCH AND OPENBOX_FOR_LAUNCH)
  add_test(NAME launch.first_start_follows_the_locale
    COMMAND ${PYTHON3_FOR_PAGES} ${CMAKE_CURRENT_SOURCE_DIR}/launch/first_start_language.py
            $<TARGET_FILE:noruporan> $<TARGET_FILE:noruporan-sim> ${RUN_DIR}
            ${CMAKE_CURRENT_BINARY_DIR}/first_start_language)
  set_tests_properties(launch.first_start_follows_the_locale PROPERTIES TIMEOUT 600
    ENVIRONMENT "ASAN_OPTIONS=detect_leaks=0")
endif()
