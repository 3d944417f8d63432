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

# The program over loopback: started by the tests on free ports. The two-server test runs
# again in its own PostgreSQL cluster.
add_executable(test_server_http server/http_test.cpp server/server_process.cpp
  ${CMAKE_SOURCE_DIR}/tools/load/replay_variants.cpp)
target_link_libraries(test_server_http PRIVATE noruporan_server_lib noruporan_test_scratch
  PkgConfig::SQLITE3 GTest::gtest_main)
target_include_directories(test_server_http PRIVATE server ${CMAKE_SOURCE_DIR}/tools/load)
target_compile_definitions(test_server_http PRIVATE RUN_FOLDER="${RUN_DIR}"
  REPLAY_FOLDER="${CMAKE_CURRENT_SOURCE_DIR}/replays"
  NORUPORAN_SERVER_PATH="$<TARGET_FILE:noruporan-server>")
add_dependencies(test_server_http noruporan-server noruporan_assets)
gtest_discover_tests(test_server_http WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
  PROPERTIES ENVIRONMENT "ASAN_OPTIONS=detect_leaks=0" DISCOVERY_TIMEOUT 60)
add_test(NAME server.http.postgresql
  COMMAND pg_virtualenv -- env NORUPORAN_TEST_POSTGRESQL=1
          $<TARGET_FILE:test_server_http> --gtest_filter=HttpPostgres.*)
set_tests_properties(server.http.postgresql PROPERTIES TIMEOUT 300
  ENVIRONMENT "ASAN_OPTIONS=detect_leaks=0")
# One throw-away cluster at a time: two starting together on a busy machine contend for the
# same socket folder and ports.
set_tests_properties(server.store.postgresql server.http.postgresql PROPERTIES
  RESOURCE_LOCK postgresql_cluster)

# The deployment files as nginx and systemd read them (docs/server-deploy.md).
add_test(NAME server.deploy.nginx_config
  COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/server/check_deploy_files.sh nginx
          ${CMAKE_SOURCE_DIR}/packaging/server/nginx-noruporan-server.conf
          ${CMAKE_BINARY_DIR}/deploy_check/nginx)
add_test(NAME server.deploy.systemd_unit
  COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/server/check_deploy_files.sh systemd
          ${CMAKE_SOURCE_DIR}/packaging/server/noruporan-server.service
          $<TARGET_FILE:noruporan-server> ${RUN_DIR} ${CMAKE_BINARY_DIR}/deploy_check/systemd)
add_test(NAME server.deploy.debian_package
  COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/server/check_server_package.sh ${CMAKE_SOURCE_DIR}
          ${CMAKE_BINARY_DIR} ${CMAKE_BINARY_DIR}/deploy_check/package)
set_tests_properties(server.deploy.debian_package PROPERTIES
  ENVIRONMENT "ASAN_OPTIONS=detect_leaks=0")
# One throw-away cluster at a time: pg_virtualenv picks its port when it starts.
set_tests_properties(server.store.postgresql server.http.postgresql PROPERTIES
  RESOURCE_LOCK postgresql_cluster)

# The game's libcurl link against the real program on loopback.
add_executable(test_online_link server/online_link_test.cpp server/server_process.cpp)
target_link_libraries(test_online_link PRIVATE noruporan_online_curl noruporan_test_scratch
  GTest::gtest_main)
target_include_directories(test_online_link PRIVATE server)
target_compile_definitions(test_online_link PRIVATE RUN_FOLDER="${RUN_DIR}"
  REPLAY_FOLDER="${CMAKE_CURRENT_SOURCE_DIR}/replays"
  NORUPORAN_SERVER_PATH="$<TARGET_FILE:noruporan-server>")
add_dependencies(test_online_link noruporan-server noruporan_assets)
gtest_discover_tests(test_online_link WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
  PROPERTIES ENVIRONMENT "ASAN_OPTIONS=detect_leaks=0" DISCOVERY_TIMEOUT 60)
