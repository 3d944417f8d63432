# The monkey soak: noruporan-soak drives noruporan-sim with seeded random scripts and checks
# every pass of every trace. A short soak runs with the tests; every script kept under
# failures/ is replayed as a test of its own. The README gives the long soak's command.
add_executable(noruporan-soak
  ${CMAKE_CURRENT_LIST_DIR}/soak_main.cpp ${CMAKE_CURRENT_LIST_DIR}/monkey.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/scenario/json_reader.cpp)
target_include_directories(noruporan-soak PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/scenario)
add_dependencies(noruporan-soak noruporan-sim)

set(SOAK_COMMAND noruporan-soak --sim $<TARGET_FILE:noruporan-sim> --run-folder ${RUN_DIR})
set(SOAK_ENVIRONMENT "SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy;ASAN_OPTIONS=detect_leaks=0")

add_test(NAME soak.short
  COMMAND ${SOAK_COMMAND} --clear-scripts ${CMAKE_SOURCE_DIR}/tests/scenario/stages
          --seed 1 --runs 4 --passes 2500 --keep ${CMAKE_CURRENT_BINARY_DIR})
set_tests_properties(soak.short PROPERTIES ENVIRONMENT "${SOAK_ENVIRONMENT}" TIMEOUT 900)

file(GLOB SOAK_FAILURES CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/failures/*.txt)
foreach(script ${SOAK_FAILURES})
  get_filename_component(name ${script} NAME_WE)
  add_test(NAME soak.replay.${name} COMMAND ${SOAK_COMMAND} --replay ${script})
  set_tests_properties(soak.replay.${name} PROPERTIES ENVIRONMENT "${SOAK_ENVIRONMENT}" TIMEOUT 600)
endforeach()
