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
