# The pass-rate benchmark: each stage's clear on the logic step alone and drawn by the SDL
# backend, in one program. `cmake --build BUILD --target bench` runs it; it is not a test, but
# it is built with the other measurement programs so that it keeps compiling.
add_executable(noruporan-bench tools/bench/bench.cpp)
target_include_directories(noruporan-bench PRIVATE tools/sim)
target_link_libraries(noruporan-bench PRIVATE noruporan_script noruporan_launch noruporan_platform_sdl)
set_target_properties(noruporan-bench PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
add_custom_target(bench
  COMMAND ${CMAKE_COMMAND} -E env SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
          $<TARGET_FILE:noruporan-bench> --data-dir ${RUN_DIR}
          --scripts ${CMAKE_SOURCE_DIR}/tests/scenario/stages --replays ${CMAKE_SOURCE_DIR}/tests/replays
  DEPENDS noruporan-bench noruporan_assets
  USES_TERMINAL)
