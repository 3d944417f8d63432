# The pass-rate benchmark: each stage's clear on the logic step alone and drawn by the SDL
# backend, in one program. `cmake --build BUILD --target bench` runs it; it is not a test.
add_executable(noruporan-bench EXCLUDE_FROM_ALL tools/bench/bench.cpp)
target_link_libraries(noruporan-bench PRIVATE noruporan_script noruporan_platform_sdl)
set_target_properties(noruporan-bench PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
add_custom_target(bench
  COMMAND ${CMAKE_COMMAND} -E env SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
          $<TARGET_FILE:noruporan-bench> ${RUN_DIR} ${CMAKE_SOURCE_DIR}/tests/scenario/stages
          ${CMAKE_SOURCE_DIR}/tests/replays
  DEPENDS noruporan-bench noruporan_assets
  USES_TERMINAL)
