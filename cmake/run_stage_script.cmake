# Plays one stage script through noruporan-sim from the title and passes only when the trace
# reaches the stage clear (scene 6). Runs in a scratch folder of its own so parallel runs
# do not share a record file. Variables: SIM, RUN_DIR, SCRIPT, WORK.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
foreach(folder picture sound stage)
  file(CREATE_LINK ${RUN_DIR}/${folder} ${WORK}/${folder} SYMBOLIC)
endforeach()
execute_process(
  COMMAND ${SIM} --dir ${WORK} --trace ${WORK}/trace.jsonl ${SCRIPT}
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "noruporan-sim ended with status ${status}")
endif()
file(STRINGS ${WORK}/trace.jsonl clear_passes REGEX "\"scene\":6,")
if(NOT clear_passes)
  file(STRINGS ${WORK}/trace.jsonl passes)
  list(GET passes -1 last)
  string(SUBSTRING "${last}" 0 400 last)
  message(FATAL_ERROR "the script never reached the stage clear; last pass: ${last}")
endif()
list(GET clear_passes 0 first_clear)
string(REGEX MATCH "\"time_tenths\":([0-9]+),\"time_seconds\":([0-9]+),\"time_minutes\":([0-9]+)"
       time "${first_clear}")
message(STATUS "clear time ${CMAKE_MATCH_3}:${CMAKE_MATCH_2}.${CMAKE_MATCH_1}")
