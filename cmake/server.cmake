# The leaderboard server: the board's calls, its stores and its HTTP front as a library for
# the program and the tests. It links the core's run step itself, with the platform that
# draws and sounds nothing, so that a run is checked by the very step the game plays.
pkg_check_modules(MICROHTTPD REQUIRED IMPORTED_TARGET libmicrohttpd)
pkg_check_modules(SQLITE3 REQUIRED IMPORTED_TARGET sqlite3)
pkg_check_modules(LIBPQ REQUIRED IMPORTED_TARGET libpq)
pkg_check_modules(LIBCRYPTO REQUIRED IMPORTED_TARGET libcrypto)
find_package(nlohmann_json 3 REQUIRED)

file(GLOB SERVER_SOURCES CONFIGURE_DEPENDS src/server/*.cpp)
noruporan_layer(server SOURCES ${SERVER_SOURCES} BELOW noruporan_launch noruporan_platform_null
  PkgConfig::MICROHTTPD PkgConfig::SQLITE3 PkgConfig::LIBPQ PkgConfig::LIBCRYPTO
  nlohmann_json::nlohmann_json)
add_library(noruporan_server_lib ALIAS noruporan_server)
target_compile_definitions(noruporan_server PRIVATE NORUPORAN_VERSION="${PROJECT_VERSION}")

add_executable(noruporan-server src/app/server_main.cpp)
target_link_libraries(noruporan-server PRIVATE noruporan_server)
target_compile_definitions(noruporan-server PRIVATE NORUPORAN_VERSION="${PROJECT_VERSION}")
set_target_properties(noruporan-server PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${RUN_DIR})
# Started in the run folder, it finds the stage files there, as the game does.
add_dependencies(noruporan-server noruporan_assets)

# cmake --install: the program, its own copy of the stages, the systemd unit pointing at both
# under the prefix given at install time, and the nginx front as an example. The Debian
# package noruporan-server (packaging/server/make-deb.sh) is made from this component.
include(GNUInstallDirs)
install(TARGETS noruporan-server RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT server)
# Its manual page, compressed as the game's are (cmake/install.cmake).
set(SERVER_PAGE ${CMAKE_BINARY_DIR}/packaging/noruporan-server.8)
configure_file(${CMAKE_SOURCE_DIR}/packaging/noruporan-server.8.in ${SERVER_PAGE} @ONLY)
execute_process(COMMAND gzip -9 -n -c ${SERVER_PAGE} OUTPUT_FILE ${SERVER_PAGE}.gz
  RESULT_VARIABLE gzip_status)
if(NOT gzip_status EQUAL 0)
  message(FATAL_ERROR "gzip could not compress the server's manual page")
endif()
install(FILES ${SERVER_PAGE}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man8 COMPONENT server)
install(DIRECTORY ${RUN_DIR}/stage DESTINATION ${CMAKE_INSTALL_DATADIR}/noruporan-server
  COMPONENT server FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ
  FILES_MATCHING PATTERN "*.csv")
install(FILES packaging/server/nginx-noruporan-server.conf docs/server-deploy.md
  DESTINATION ${CMAKE_INSTALL_DOCDIR}-server/examples COMPONENT server)
install(CODE "
  file(READ \"${CMAKE_SOURCE_DIR}/packaging/server/noruporan-server.service\" unit)
  string(REPLACE \"@SERVER_PROGRAM@\" \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/noruporan-server\" unit \"\${unit}\")
  string(REPLACE \"@DATA_DIR@\" \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/noruporan-server\" unit \"\${unit}\")
  set(unit_file \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/lib/systemd/system/noruporan-server.service\")
  message(STATUS \"Installing: \${unit_file}\")
  file(WRITE \"\${unit_file}\" \"\${unit}\")
  list(APPEND CMAKE_INSTALL_MANIFEST_FILES \"\${unit_file}\")
" COMPONENT server)

# The load program (tools/load, not part of ./test): built by the test build, so that it
# keeps up with the server; run by hand for the README's figures.
if(NORUPORAN_TESTS)
  add_executable(noruporan-load tools/load/main.cpp tools/load/replay_variants.cpp
    tools/load/board_seed.cpp)
  target_include_directories(noruporan-load PRIVATE tools/load)
  target_link_libraries(noruporan-load PRIVATE noruporan_server_lib)
  target_compile_definitions(noruporan-load PRIVATE
    NORUPORAN_REPLAYS="${CMAKE_SOURCE_DIR}/tests/replays")
  set_target_properties(noruporan-load PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
endif()
