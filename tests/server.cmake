# The leaderboard server's tests. The store tests run twice: on SQLite, and on PostgreSQL in
# a throw-away cluster that pg_virtualenv makes and removes around the run.
add_executable(test_server_store server/store_test.cpp)
target_link_libraries(test_server_store PRIVATE noruporan_server_lib noruporan_test_scratch
  GTest::gtest_main)
add_test(NAME server.store.sqlite COMMAND test_server_store --gtest_filter=*Sqlite*)
add_test(NAME server.store.postgresql
  COMMAND pg_virtualenv -- env NORUPORAN_TEST_POSTGRESQL=1
          $<TARGET_FILE:test_server_store> --gtest_filter=*Postgres*)
set_tests_properties(server.store.sqlite server.store.postgresql PROPERTIES TIMEOUT 300)

# The board's calls without sockets, on the generated stage files and the shipped replays.
add_executable(test_server_api server/api_test.cpp)
target_link_libraries(test_server_api PRIVATE noruporan_server_lib noruporan_test_scratch
  GTest::gtest_main)
target_compile_definitions(test_server_api PRIVATE RUN_FOLDER="${RUN_DIR}"
  REPLAY_FOLDER="${CMAKE_CURRENT_SOURCE_DIR}/replays")
add_dependencies(test_server_api noruporan_assets)
gtest_discover_tests(test_server_api WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
  DISCOVERY_TIMEOUT 60)
