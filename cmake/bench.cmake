# The pass-rate benchmark: the same program on the platform that draws nothing and on the
# SDL backend. `cmake --build BUILD --target bench` runs both; it is not part of the tests.
foreach(kind logic drawn)
  add_executable(noruporan-bench-${kind} EXCLUDE_FROM_ALL
    ${CMAKE_SOURCE_DIR}/tools/bench/bench.cpp ${CMAKE_SOURCE_DIR}/tools/sim/script.cpp)
  target_include_directories(noruporan-bench-${kind} PRIVATE ${CMAKE_SOURCE_DIR}/tools/sim)
endforeach()
target_link_libraries(noruporan-bench-logic PRIVATE noruporan_core_logic noruporan_platform_null)
if(NORUPORAN_IPO_SUPPORTED AND NOT NORUPORAN_SANITIZE)
  set_target_properties(noruporan-bench-logic PROPERTIES INTERPROCEDURAL_OPTIMIZATION ON)
endif()
target_link_libraries(noruporan-bench-drawn PRIVATE noruporan_core noruporan_platform)
add_custom_target(bench
  COMMAND ${CMAKE_SOURCE_DIR}/tools/bench/run_bench.sh ${CMAKE_CURRENT_BINARY_DIR} ${RUN_DIR}
          ${CMAKE_SOURCE_DIR}/tests/scenario/stages
  DEPENDS noruporan-bench-logic noruporan-bench-drawn noruporan-sim noruporan_assets
  USES_TERMINAL)
