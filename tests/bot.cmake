# The stage bot: its search on small fixture stages, the perturbation rules, and the program
# whose script and replay must clear through the runner. Small budgets only: the long
# searches on the shipped stages are a documented command, not a test.
add_executable(test_bot
  ${CMAKE_CURRENT_SOURCE_DIR}/bot/bot_fixture.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/bot/search_test.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/bot/perturb_test.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/bot/rate_test.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/bot/bot_program_test.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/scenario/json_reader.cpp)
target_include_directories(test_bot PRIVATE
  ${CMAKE_CURRENT_SOURCE_DIR}/bot ${CMAKE_CURRENT_SOURCE_DIR}/scenario)
target_link_libraries(test_bot PRIVATE noruporan_bot noruporan_test_scratch GTest::gtest_main)
target_compile_definitions(test_bot PRIVATE
  NORUPORAN_BOT_PATH="$<TARGET_FILE:noruporan-bot>" NORUPORAN_SIM_PATH="$<TARGET_FILE:noruporan-sim>")
add_dependencies(test_bot noruporan-bot noruporan-sim)
gtest_discover_tests(test_bot WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR} DISCOVERY_TIMEOUT 60)

# The stage pictures, drawn by the SDL backend.
add_executable(test_preview
  ${CMAKE_CURRENT_SOURCE_DIR}/bot/preview_test.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/bot/bot_fixture.cpp)
target_include_directories(test_preview PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/bot)
target_link_libraries(test_preview PRIVATE noruporan_test_png noruporan_test_scratch
  GTest::gtest_main)
target_compile_definitions(test_preview PRIVATE
  NORUPORAN_PREVIEW_PATH="$<TARGET_FILE:noruporan-preview>" NORUPORAN_RUN_FOLDER="${RUN_DIR}")
add_dependencies(test_preview noruporan-preview)
gtest_discover_tests(test_preview WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
  DISCOVERY_TIMEOUT 60)

# The fastest clears the bot found on the shipped stages, kept as replays: each must still
# reproduce its run on the runner's replay check (their scripts run with the stage scripts).
file(GLOB BOT_REPLAYS CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/replays/fastest_*.replay)
foreach(replay ${BOT_REPLAYS})
  get_filename_component(name ${replay} NAME_WE)
  add_test(NAME bot_replay.${name}
    COMMAND $<TARGET_FILE:noruporan-sim> --dir ${RUN_DIR} --replay ${replay})
  set_tests_properties(bot_replay.${name} PROPERTIES
    ENVIRONMENT "SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy;ASAN_OPTIONS=detect_leaks=0")
endforeach()
