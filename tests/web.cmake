# The browser version's tests: its plain parts natively, and the page itself in headless
# Chromium against the headless runner, when Chromium is installed (./test then builds the
# page with scripts/web_build.sh first), also as the server serves it, watching a run and
# playing online.

add_executable(test_web_parts
  ${CMAKE_CURRENT_SOURCE_DIR}/web/web_parts_test.cpp
  ${CMAKE_SOURCE_DIR}/src/platform/web/key_codes.cpp
  ${CMAKE_SOURCE_DIR}/src/platform/web/frame_clock.cpp
  ${CMAKE_SOURCE_DIR}/src/platform/common/input_map.cpp)
target_include_directories(test_web_parts PRIVATE ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(test_web_parts PRIVATE GTest::gtest_main)
gtest_discover_tests(test_web_parts DISCOVERY_TIMEOUT 60)

find_program(CHROMIUM_PROGRAM chromium)
find_program(PYTHON3_PROGRAM python3)
if(CHROMIUM_PROGRAM AND PYTHON3_PROGRAM)
  add_test(NAME web.browser_matches_runner
    COMMAND ${PYTHON3_PROGRAM} ${CMAKE_CURRENT_SOURCE_DIR}/web/browser_test.py
            --sim $<TARGET_FILE:noruporan-sim> --run ${RUN_DIR}
            --site ${CMAKE_SOURCE_DIR}/build-web/site
            --stages ${CMAKE_CURRENT_SOURCE_DIR}/scenario/stages
            --work ${CMAKE_BINARY_DIR}/web_browser)
  # Chromium and the runner take minutes on a busy machine; nothing here depends on speed
  # (the page runs its passes in virtual time), so it runs beside the other tests.
  set_tests_properties(web.browser_matches_runner PROPERTIES TIMEOUT 3000)
  # A run from the board watched in the page that the server itself serves.
  if(NORUPORAN_SERVER)
    add_test(NAME web.watch_a_board_run
      COMMAND ${PYTHON3_PROGRAM} ${CMAKE_CURRENT_SOURCE_DIR}/web/watch_test.py
              --server $<TARGET_FILE:noruporan-server> --sim $<TARGET_FILE:noruporan-sim>
              --run ${RUN_DIR} --site ${CMAKE_SOURCE_DIR}/build-web/site
              --stages ${CMAKE_CURRENT_SOURCE_DIR}/scenario/stages
              --replays ${CMAKE_CURRENT_SOURCE_DIR}/replays
              --work ${CMAKE_BINARY_DIR}/web_watch)
    set_tests_properties(web.watch_a_board_run PROPERTIES TIMEOUT 3000)
    # The page online against the server that serves it: registering, posting, the board
    # line, and the outbox kept in IndexedDB while the board cannot be reached.
    add_test(NAME web.page_online
      COMMAND ${PYTHON3_PROGRAM} ${CMAKE_CURRENT_SOURCE_DIR}/web/online_page_test.py
              --server $<TARGET_FILE:noruporan-server> --sim $<TARGET_FILE:noruporan-sim>
              --run ${RUN_DIR} --site ${CMAKE_SOURCE_DIR}/build-web/site
              --stages ${CMAKE_CURRENT_SOURCE_DIR}/scenario/stages
              --work ${CMAKE_BINARY_DIR}/web_online)
    set_tests_properties(web.page_online PROPERTIES TIMEOUT 3000)
  endif()
endif()
